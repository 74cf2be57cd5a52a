// The platform's record lists: round trips through the configuration-object form (and its binary
// encoding), lookups, copies through that form, and bounded text setters.
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/records/ZOA_ClsModuleList.h"
#include "zum/records/ZOA_KeyCommand.h"
#include "zum/records/ZOA_NetDiskList.h"
#include "zum/records/ZOA_NetShareList.h"
#include "zum/records/ZOA_PeriodicJobs.h"
#include "zum/records/ZOA_SoundList.h"
#include "zum/records/ZOA_SpaceMonList.h"
#include "zum/records/ZOA_ZumUserList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Records that own lists or events refuse member-wise copies at compile time.
static_assert(!std::is_copy_constructible_v<ZOA_ZumUserList> && !std::is_copy_assignable_v<ZOA_ZumUserList>);
static_assert(!std::is_copy_constructible_v<ZOA_ClsModuleList>);
static_assert(!std::is_copy_constructible_v<ZOA_NetShareList>);
static_assert(!std::is_copy_constructible_v<ZOA_NetDisk> && !std::is_copy_constructible_v<ZOA_NetDiskList>);
static_assert(!std::is_copy_constructible_v<ZOA_SoundList>);
static_assert(!std::is_copy_constructible_v<ZOA_PeriodicJob> && !std::is_copy_assignable_v<ZOA_PeriodicJob>);
static_assert(!std::is_copy_constructible_v<ZOA_PeriodicJobs>);
static_assert(!std::is_copy_constructible_v<ZOA_SpaceMon> && !std::is_copy_assignable_v<ZOA_SpaceMon>);
static_assert(!std::is_copy_constructible_v<ZOA_SpaceMonList>);
// Plain records copy every field.
static_assert(std::is_copy_constructible_v<ZOA_ZumUser> && std::is_copy_assignable_v<ZOA_ZumUser>);
static_assert(std::is_copy_constructible_v<ZOA_SpaceMonAction> && std::is_copy_constructible_v<ZOA_Sound>);

namespace {

// EXPECT is used because ASSERT returns without a value and so needs a void function. A failed
// write is therefore recorded, and the caller still gets whatever bytes there are.
std::vector<uint8_t> RecordBytes(const ZOA_ConfigObj& obj) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(obj.Serialize(bytes), 1);
    return bytes;
}

// Writes the list, sends the object through its binary form, reads it into the target and checks
// that the target writes exactly the same object again.
template <class List, class... Flag> void RecordRoundTrip(const List& source, List& target, Flag... flag) {
    // The flag pack is empty for lists whose Serialize takes just the object, and holds the
    // run-time switch for the space monitors; the same value goes to all three calls so that
    // writer and reader agree. An ASSERT that fails here leaves this helper alone, and the calling
    // test goes on with a target that may be unread.
    ZOA_ConfigObj written("List");
    ASSERT_EQ(source.Serialize(&written, flag...), 1);
    std::vector<uint8_t> bytes = RecordBytes(written);
    ZOA_ConfigObj received;
    ASSERT_EQ(received.Deserialize(bytes.data(), bytes.size()), 1);
    ASSERT_EQ(target.Deserialize(&received, flag...), 1);
    ZOA_ConfigObj again("List");
    ASSERT_EQ(target.Serialize(&again, flag...), 1);
    // Comparing bytes covers each stored field without listing them, but a field that both
    // directions leave out would still match. The tests therefore also read some values through
    // the getters.
    EXPECT_EQ(RecordBytes(again), bytes);
}

std::string UserListShowText(const ZOA_ZumUserList& list) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    list.Show(out);
    // The pointer and size are dependable only after a flush or close, so the stream is closed
    // before the text is copied. The buffer was allocated by open_memstream and is the caller's to
    // free.
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// The user is on the heap because the list takes it over: the tests pass the result straight to
// AddUser and do not delete it.
ZOA_ZumUser* NewRecordUser(uint32_t id, const char* name, const char* password, uint32_t permissions) {
    ZOA_ZumUser* user = new ZOA_ZumUser();
    user->SetUserId(id);
    user->SetUserName(name);
    user->SetPassword(password);
    user->SetPermissions(permissions);
    return user;
}

} // namespace

TEST(RecordLists, UserListRoundTripLookupsAndShow) {
    ZOA_ZumUserList users;
    // The id counter is a value of its own and is not the count: two users with ids 0 and 2 go
    // with a next id of 3, and the copy must return exactly that.
    users.SetNextUserId(3);
    ASSERT_EQ(users.AddUser(NewRecordUser(0, "admin", "s3cret-Admin", 0xFFFFFFFFu)), 1);
    ASSERT_EQ(users.AddUser(NewRecordUser(2, "Operator", "pw-operator", 0x5)), 1);

    ZOA_ZumUserList copy;
    ASSERT_EQ(copy.AddUser(NewRecordUser(9, "stale", "x", 0)), 1); // replaced by the read
    RecordRoundTrip(users, copy);
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.GetNextUserId(), 3u);
    EXPECT_EQ(copy.IsUserExists("stale"), 0);

    ZOA_ZumUser* found = nullptr;
    ASSERT_EQ(copy.GetUser("Operator", &found), 1);
    EXPECT_STREQ(found->GetPassword(), "pw-operator");
    EXPECT_EQ(found->GetPermissions(), 0x5u);
    // Kept to show that a lookup that fails returns 0 and leaves the caller's pointer as it was.
    ZOA_ZumUser* untouched = found;
    EXPECT_EQ(copy.GetUser("operator", &found), 0); // names are case-sensitive
    EXPECT_EQ(found, untouched);
    EXPECT_EQ(copy.GetUser(static_cast<const char*>(nullptr), &found), 0);
    EXPECT_EQ(copy.IsUserExists(nullptr), 0);
    // Id 0 is an ordinary id here. The u suffix matters: a plain 0 converts to a null name as well
    // as to an unsigned id, so the call would be ambiguous.
    ASSERT_EQ(copy.GetUser(0u, &found), 1);
    EXPECT_STREQ(found->GetUserName(), "admin");
    EXPECT_EQ(copy.GetUser(7u, &found), 0);

    std::string shown = UserListShowText(copy);
    EXPECT_NE(shown.find("admin"), std::string::npos);
    EXPECT_NE(shown.find("Operator"), std::string::npos);
    // The search is for a piece of the password, so printing it in part would be noticed too.
    EXPECT_EQ(shown.find("s3cret"), std::string::npos);
    EXPECT_EQ(shown.find("pw-operator"), std::string::npos);
}

TEST(RecordLists, PluginShareAndSoundListsRoundTrip) {
    ZOA_ClsModuleList modules;
    auto* info = new ZOA_ClsModuleInfo();
    info->SetModuleName("Default File Classification Plugin");
    info->SetModuleVersion("2.1");
    info->SetModuleDate("2024-03-05");
    info->SetModuleTime("09:05:00");
    info->SetModuleStatus("Ready");
    info->SetModuleAuthor("Norvale");
    info->SetIconName("plugin_16px.png");
    info->SetFileName("/usr/lib/norvale/plugins/default.so");
    info->SetProtected(1);
    info->SetMode(9);
    info->SetModuleId(4);
    info->SetMatchCount(17);
    ASSERT_EQ(modules.AddModule(info), 1);
    ZOA_ClsModuleList modulesCopy;
    RecordRoundTrip(modules, modulesCopy);
    ZOA_ClsModuleInfo* module = nullptr;
    ASSERT_EQ(modulesCopy.GetModule("Default File Classification Plugin", &module), 1);
    EXPECT_STREQ(module->GetFileName(), "/usr/lib/norvale/plugins/default.so");
    EXPECT_EQ(module->IsMasterGroupRequired(), 1);
    EXPECT_EQ(module->Validate(), 1);
    EXPECT_EQ(modulesCopy.IsModuleExists("default file classification plugin"), 0);

    ZOA_NetShareList shares;
    shares.SetNextShareId(8);
    auto* share = new ZOA_NetShareInfo();
    share->SetShareId(7);
    share->SetShareName("//nas/photos");
    share->SetDriveLetter("/mnt/photos");
    share->SetAutoConnect(1);
    share->SetUseCustomLogin(1);
    share->SetUserName("backup");
    share->SetPassword("share-pw");
    // This value needs 40 bits; if either direction went through a 32-bit field, 0xFFFFFFFF would
    // come back.
    share->SetTotalDiskSpace(0xFFFFFFFFFFull);
    ASSERT_EQ(shares.AddShare(share), 1);
    ZOA_NetShareList sharesCopy;
    RecordRoundTrip(shares, sharesCopy);
    ZOA_NetShareInfo* gotShare = nullptr;
    ASSERT_EQ(sharesCopy.GetShare(7u, &gotShare), 1);
    EXPECT_STREQ(gotShare->GetPassword(), "share-pw");
    EXPECT_EQ(gotShare->GetTotalDiskSpace(), 0xFFFFFFFFFFull);
    EXPECT_EQ(sharesCopy.IsShareExists("//nas/photos"), 1);
    EXPECT_EQ(sharesCopy.GetNextShareId(), 8u);

    ZOA_SoundList sounds;
    // Init fills the list with a set of five sounds even when its argument is null, which gives
    // the round trip its source.
    ASSERT_EQ(sounds.Init(nullptr), 1);
    EXPECT_EQ(sounds.Count(), 5u);
    ZOA_SoundList soundsCopy;
    RecordRoundTrip(sounds, soundsCopy);
    ZOA_Sound* sound = nullptr;
    ASSERT_EQ(soundsCopy.GetSound(ZOA_SOUND_COMPLETED, &sound), 1);
    EXPECT_STREQ(sound->GetDescription(), "Operation Successfully Completed");
    EXPECT_EQ(sound->IsEnabled(), 1);
}

TEST(RecordLists, PeriodicJobsKeepTheirScheduledCommands) {
    ZOA_PeriodicJobs jobs;
    jobs.SetNextJobId(2);
    auto* job = new ZOA_PeriodicJob();
    job->SetJobId(1);
    job->SetJobName("Nightly");
    job->SetEnabled(1);
    job->SetStartMode(ZOA_JOB_START_WEEKLY);
    job->SetDayOfWeek(5);
    job->SetTimeOfDay("02:30");
    job->SetLastStartTime(133000000000000000ull);
    // The ids are added out of numeric order, so a list that sorted them would give 3, 7, 11 and
    // fail the comparison below.
    job->AddCommand(7);
    job->AddCommand(3);
    job->AddCommand(11);
    ASSERT_EQ(jobs.AddJob(job), 1);

    ZOA_PeriodicJobs copy;
    RecordRoundTrip(jobs, copy);
    ZOA_PeriodicJob* got = nullptr;
    ASSERT_EQ(copy.GetJob("Nightly", &got), 1);
    EXPECT_EQ(copy.GetJob("nightly", &got), 0);
    ASSERT_EQ(copy.GetJob(1u, &got), 1);
    EXPECT_EQ(got->GetScheduledCommands()->Count(), 3u);
    std::vector<uint32_t> ids;
    for (auto& item : *got->GetScheduledCommands()) {
        // A scheduled command is a list item without a name whose id and data both hold the
        // command id.
        EXPECT_EQ(item.GetId(), item.GetData());
        EXPECT_EQ(item.GetName(), nullptr);
        ids.push_back(item.GetData());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{7, 3, 11}));
    EXPECT_STREQ(got->GetTimeOfDay(), "02:30");
    EXPECT_EQ(got->GetLastStartTime(), 133000000000000000ull);
}

TEST(RecordLists, SpaceMonitorsWithAndWithoutRunTimeData) {
    ZOA_SpaceMonList monitors;
    ASSERT_EQ(monitors.IsValid(), 1);
    auto* monitor = new ZOA_SpaceMon();
    monitor->SetMonitorId(4);
    monitor->SetEnabled(1);
    monitor->SetPath("/srv/data");
    monitor->SetFrequency(60);
    monitor->SetStatus(11);
    monitor->SetStatusString("Checking");
    // 12.625 is 12 plus 5/8 and has an exact binary form, so the copy can be compared with
    // EXPECT_EQ and no tolerance.
    monitor->SetFreeSpacePercent(12.625);
    monitor->SetFreeDiskSpace(1234567890123ull);
    monitor->AddError();
    auto* action = new ZOA_SpaceMonAction();
    action->SetActionId(2);
    action->SetCondType(1);
    action->SetCondValue(10);
    action->SetSendEmail(1);
    action->SetEmailAddress("ops@example.org");
    action->SetTriggered(1);
    action->AddTrigger();
    ASSERT_EQ(monitor->AddAction(action), 1);
    ASSERT_EQ(monitors.AddMonitor(monitor), 1);
    monitors.UpdateMonitorsStatus();

    ZOA_SpaceMonList full;
    // With 1 the run-time values travel as well: the error count, the trigger count and the free
    // space are found again in the copy.
    RecordRoundTrip(monitors, full, 1);
    ZOA_SpaceMon* got = nullptr;
    ASSERT_EQ(full.GetMonitor("/srv/data", &got), 1);
    EXPECT_EQ(got->GetFreeSpacePercent(), 12.625);
    EXPECT_EQ(got->GetErrorCount(), 1u);
    EXPECT_EQ(full.GetMonitorsStatus(), 1u);
    ZOA_SpaceMonAction* gotAction = nullptr;
    ASSERT_EQ(got->GetAction(2, &gotAction), 1);
    EXPECT_EQ(gotAction->GetTriggerCount(), 1u);
    ZOA_SpaceMonAction* keep = gotAction;
    EXPECT_EQ(got->GetAction(5, &gotAction), 0);
    EXPECT_EQ(gotAction, keep);

    // Without run-time data only the settings travel.
    ZOA_SpaceMonList settings;
    // With 0 the status 11, its text and the trigger count are left out, so the new list shows 0,
    // an empty text and 0, while the frequency of 60 and the e-mail address arrive.
    RecordRoundTrip(monitors, settings, 0);
    ASSERT_EQ(settings.GetMonitor(4u, &got), 1);
    EXPECT_EQ(got->GetStatus(), 0u);
    EXPECT_STREQ(got->GetStatusString(), "");
    EXPECT_EQ(got->GetFrequency(), 60u);
    ASSERT_EQ(got->GetAction(2, &gotAction), 1);
    EXPECT_EQ(gotAction->GetTriggerCount(), 0u);
    EXPECT_STREQ(gotAction->GetEmailAddress(), "ops@example.org");
}

TEST(RecordLists, CopiesAreIndependentOfTheirSource) {
    // Copies go through the configuration-object form; destroying the source must leave the copy
    // whole (ASan catches a shared element freed twice).
    auto* users = new ZOA_ZumUserList();
    users->AddUser(NewRecordUser(1, "alice", "pw", 1));
    // Clone returns a separate heap object that the test owns and has to end with its own Destroy.
    ZOA_ZumUserList* usersCopy = users->Clone();
    ASSERT_NE(usersCopy, nullptr);
    users->Destroy();
    ZOA_ZumUser* alice = nullptr;
    ASSERT_EQ(usersCopy->GetUser("alice", &alice), 1);
    EXPECT_STREQ(alice->GetPassword(), "pw");
    usersCopy->Destroy();

    auto* job = new ZOA_PeriodicJob();
    job->SetJobName("Weekly");
    job->AddCommand(5);
    // The command list inside the job is what could be shared by mistake; command 5 must still be
    // found after the first job is gone.
    ZOA_PeriodicJob* jobCopy = job->Clone();
    ASSERT_NE(jobCopy, nullptr);
    job->Destroy();
    EXPECT_EQ(jobCopy->IsCommandScheduled(5), 1);
    EXPECT_STREQ(jobCopy->GetJobName(), "Weekly");
    jobCopy->Destroy();

    auto* monitors = new ZOA_SpaceMonList();
    auto* monitor = new ZOA_SpaceMon();
    monitor->SetPath("/");
    // Makes the copy three levels deep: list, monitor, action. The action keeps its default
    // values, since only its presence is counted later.
    monitor->AddAction(new ZOA_SpaceMonAction());
    monitors->AddMonitor(monitor);
    ZOA_SpaceMonList* monitorsCopy = monitors->Clone();
    ASSERT_NE(monitorsCopy, nullptr);
    monitors->Destroy();
    ZOA_SpaceMon* root = nullptr;
    ASSERT_EQ(monitorsCopy->GetMonitor("/", &root), 1);
    EXPECT_EQ(root->GetActionCount(), 1u);
    monitorsCopy->Destroy();

    ZOA_SoundList sounds;
    sounds.Init(nullptr);
    ZOA_SoundList edited;
    // SetContents is the other way to copy: it fills a list that exists already, where Clone makes
    // a new one.
    ASSERT_EQ(edited.SetContents(&sounds), 1);
    ZOA_Sound* sound = nullptr;
    ASSERT_EQ(edited.GetSound(ZOA_SOUND_FAILED, &sound), 1);
    sound->SetEnabled(0);
    // The same variable now points to the source's sound. Turning off the copy's sound must not
    // show here, which it would if both lists held one object.
    ASSERT_EQ(sounds.GetSound(ZOA_SOUND_FAILED, &sound), 1);
    EXPECT_EQ(sound->IsEnabled(), 1);
}

TEST(RecordLists, ReadingKeepsAbsentFieldsAndEmptiesOnBadChildren) {
    // A stored account without a password keeps the one the record had.
    ZOA_ZumUser user;
    // Set before the read, so the values checked afterwards can be told from the defaults of a new
    // record.
    user.SetPassword("kept");
    user.SetPermissions(3);
    ZOA_ConfigObj partial("UserObj");
    partial.AddField("UserName", "bob");
    ASSERT_EQ(user.Deserialize(&partial), 1);
    EXPECT_STREQ(user.GetUserName(), "bob");
    EXPECT_STREQ(user.GetPassword(), "kept");
    EXPECT_EQ(user.GetPermissions(), 3u);

    // A job list whose job holds a command id that is not a number fails and ends up empty.
    ZOA_ConfigObj stored("PeriodicJobs");
    // Jobs are stored as child objects named by position, from 0 up.
    ZOA_ConfigObj* good = stored.AddConfigObj("0");
    good->AddField("JobName", "fine");
    // The bad job is second, so a good one comes before the failure; a count of 0 shows that the
    // good one is not kept either.
    ZOA_ConfigObj* bad = stored.AddConfigObj("1");
    bad->AddConfigObj("ScheduledCommands")->AddField("0", "seven");
    ZOA_PeriodicJobs jobs;
    norv::ReportCapture capture;
    EXPECT_EQ(jobs.Deserialize(&stored), 0);
    EXPECT_EQ(jobs.Count(), 0u);
    EXPECT_TRUE(capture.Contains("ZOA_PeriodicJobs::Deserialize", ZOA_LEVEL_ERROR));
}

TEST(RecordLists, OverLongTextsAreCutAndTerminated) {
    std::string longName(400, 'n');
    std::string longPath(5000, 'p');
    ZOA_ZumUser user;
    user.SetUserName(longName.c_str());
    // The field has 260 bytes and the last one is the terminator, which leaves 259 for text.
    EXPECT_EQ(std::strlen(user.GetUserName()), 259u);
    user.SetPassword(longName.c_str());
    EXPECT_EQ(std::strlen(user.GetPassword()), 259u);

    ZOA_NetShareInfo share;
    share.SetDriveLetter(longName.c_str());
    // Limits differ by field: a drive letter text has 64 bytes with its terminator.
    EXPECT_EQ(std::strlen(share.GetDriveLetter()), 63u);

    ZOA_Sound sound;
    sound.SetFileName(longPath.c_str());
    EXPECT_EQ(std::strlen(sound.GetFileName()), 4095u);
    sound.SetDescription(nullptr);
    EXPECT_STREQ(sound.GetDescription(), "");

    // A cut never splits a UTF-8 character: 130 two-byte characters are 260 bytes.
    std::string accents;
    for (int i = 0; i < 130; ++i)
        accents += "\xC3\xA9";
    ZOA_KeyCommand key;
    key.SetKey(accents.c_str());
    // Of the 259 bytes available, 129 characters use 258. The 130th would need two more bytes and
    // is left out whole.
    EXPECT_EQ(std::strlen(key.GetKey()), 258u);

    // A stored text that is too long is cut on reading as well.
    ZOA_ConfigObj stored("Mon");
    stored.AddField("Path", longPath.c_str());
    ZOA_SpaceMon monitor;
    ASSERT_EQ(monitor.Deserialize(&stored, 0), 1);
    EXPECT_EQ(std::strlen(monitor.GetPath()), 259u);
}

TEST(RecordLists, NetworkDrivesRoundTripAndLookups) {
    ZOA_NetDiskList disks;
    disks.SetNextDiskId(4);
    auto* first = new ZOA_NetDisk();
    first->SetDiskId(1);
    first->SetShareName("//NAS/Media");
    first->SetAssignDriveLetter(1);
    first->SetDriveLetter("/mnt/media");
    first->SetUseCustomLogin(1);
    first->SetUserName("media");
    first->SetPassword("media-pw");
    first->SetStatus(26);
    first->SetStatusString("Connected");
    first->SetLastConnectTime(133500000000000000ull);
    ASSERT_EQ(disks.AddDisk(first), 1);
    auto* second = new ZOA_NetDisk();
    second->SetDiskId(2);
    // Equal to the first share name except for case, and accepted as a separate drive.
    second->SetShareName("//nas/media");
    ASSERT_EQ(disks.AddDisk(second), 1);
    auto* renamed = new ZOA_NetDisk();
    renamed->SetDiskId(3);
    renamed->SetShareName("//other/share");
    // AddDisk is given no item name, while this call sets one by hand, so it differs from the
    // share name and the lookups below can tell the two apart.
    ASSERT_EQ(disks.AddItemToTail(renamed, "backup drive", 3u), 1);

    ZOA_NetDiskList copy;
    RecordRoundTrip(disks, copy);
    EXPECT_EQ(copy.GetNextDiskId(), 4u);
    ZOA_NetDisk* got = nullptr;
    // Without regard to case the drive nearer the head wins; by item name case counts.
    ASSERT_EQ(copy.GetDiskNoCase("//nas/MEDIA", &got), 1);
    // The text matches drives 1 and 2 when case is ignored; drive 1 was added first and is
    // returned.
    EXPECT_EQ(got->GetDiskId(), 1u);
    EXPECT_STREQ(got->GetPassword(), "media-pw");
    EXPECT_EQ(got->GetLastConnectTime(), 133500000000000000ull);
    EXPECT_EQ(copy.GetDisk("//nas/MEDIA", &got), 0);
    EXPECT_EQ(copy.GetDiskNoCase(nullptr, &got), 0);
    // Lookups by name compare the item name, not the share name.
    EXPECT_EQ(copy.IsDiskExists("//other/share"), 0);
    ASSERT_EQ(copy.GetDisk("backup drive", &got), 1);
    EXPECT_STREQ(got->GetShareName(), "//other/share");
    ASSERT_EQ(copy.GetDisk(2u, &got), 1);
    EXPECT_STREQ(got->GetShareName(), "//nas/media");

    // A copy of a drive starts with an idle progress object.
    first->GetProgressObj()->SetProgress(40);
    // The source still points into disks, which owns the drive and is alive here, so it can be
    // changed and cloned after the round trip.
    ZOA_NetDisk* clone = first->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetProgressObj()->GetProgress(), 0u);
    EXPECT_STREQ(clone->GetUserName(), "media");
    // The clone was not added to a list, so the test has to release it.
    clone->Destroy();
}
