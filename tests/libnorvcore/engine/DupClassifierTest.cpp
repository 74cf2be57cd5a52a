// The classifier over a small report whose files have known sizes, owners, times (relative to an
// injected today), attributes, directories and extensions.
#include "classifier/ZOA_DupClassifier.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zum/tables/ZUM_PathHash.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using ClsCounts = std::map<std::string, std::pair<uint32_t, uint64_t>>; // name -> files, space

// Two MiB, 2 * 1024 * 1024. The value lies between the 1 MB bound of the "Big" custom rule and the
// 10 MB end of the medium size class, so the three files of this size land in both.
constexpr uint64_t kClsMiB2 = 2097152;

// Seconds are fixed at 0, so fixture times are whole minutes. The expected hour, weekday and month
// names below are the same fields that go in here: 07:30 on 4 March must come back as "From 07:00
// To 07:59" and "Monday".
uint64_t ClsLocal(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute) {
    return ZOA_CalcAbsTimeEx(year, month, day, hour, minute, 0);
}

// Tuesday 5 March 2024, noon.
uint64_t ClsFixedToday() {
    // The expected ages are counted back from here: 24 February noon is 10 days (5 to the end of a
    // leap February, 5 in March), 1 June 2023 is 278, 30 January 2023 is 400 and 13 September 2018
    // is 2000. 4 March 07:30 is 28.5 hours back and counts as day 1. Moving this date changes the
    // expected tables of modes 104 to 106 and 110 to 112.
    return ClsLocal(2024, 3, 5, 12, 0);
}

// One file of the fixture, filled by aggregate initialization, so the order of the fields is the
// order of the values in ClsFixtureSets. The size is kept on the set, since all files of a
// duplicate set share it.
struct ClsFixtureFile {
    const char* name;
    uint32_t dir;  // index into the directories below
    // An id without an entry is allowed: song.MP3 has 7 while the list ends at 2, and the user
    // mode must put it under "Unknown".
    uint32_t user; // id in the report's user list
    // A bit mask, so one file can belong to several attribute categories: 0x21 on IMG_1.JPG counts
    // under both ARCHIVE and READONLY.
    uint32_t attributes;
    uint64_t created;
    uint64_t modified;
    // Being last and defaulted, it can be left out of the initializers. FillClsReport replaces the
    // 0, so a file cannot be given an access time of 0 here.
    uint64_t accessed = 0; // 0: as modified
};

// One path for each way a host and share are found: a directory on the root volume, a //host/share
// path that names its server itself, a directory below the CIFS mount, and one on a separate local
// volume. Files refer to these by position, so new entries belong at the end.
const char* const kClsDirs[] = {"/home/ana/photos", "//fileserver/media/music", "/mnt/cifs/team/docs",
                                "/data/archive"};

// Sets of the fixture report: their file size and files.
struct ClsFixtureSet {
    // Given to the set and to each of its files. Category space adds it once per file, so two
    // files of 500 bytes make 1000.
    uint64_t size;
    std::vector<ClsFixtureFile> files;
};

// Three sets with seven files in all: two of 500 bytes, three of 2 MiB and two empty ones. A mode
// that puts each file into exactly one category must therefore add up to 7 files and 1000 + 3 * 2
// MiB, which is a quick check when an expected table is edited.
std::vector<ClsFixtureSet> ClsFixtureSets() {
    return {
        {500,
         {{"IMG_1.JPG", 0, 1, 0x21, ClsLocal(2024, 3, 5, 12, 0), ClsLocal(2023, 6, 1, 12, 0)},
          // Read this morning: its access time differs from both the others.
          {"img_1 copy.jpg", 1, 2, 0x20, ClsLocal(2024, 3, 4, 7, 30), ClsLocal(2024, 3, 4, 7, 30),
           ClsLocal(2024, 3, 5, 9, 45)}}},
        {kClsMiB2,
         {{"song.mp3", 2, 1, 0x80, ClsLocal(2024, 2, 24, 12, 0), ClsLocal(2024, 2, 24, 12, 0)},
          {"song.MP3", 3, 7, 0x3, ClsLocal(2023, 1, 30, 12, 0), ClsLocal(2023, 1, 30, 12, 0)},
          {"README", 0, 2, 0, ClsLocal(2024, 3, 7, 12, 0), ClsLocal(2024, 3, 7, 12, 0)}}},
        {0,
         {{"empty.txt", 3, 1, 0x20, ClsLocal(2018, 9, 13, 12, 0), ClsLocal(2018, 9, 13, 12, 0)},
          {"empty.txt", 1, 1, 0x20, ClsLocal(2018, 9, 13, 12, 0), ClsLocal(2018, 9, 13, 12, 0)}}},
    };
}

// Builds the report through the model's own calls, one set after the other, in the order of
// ClsFixtureSets. The order matters to the stop test, which relies on the 500-byte set being
// classified first. A failed ASSERT in here leaves this helper alone; the calling test goes on
// with a partly filled report.
void FillClsReport(ZOA_DupReport* report) {
    // Becomes the host of files on local volumes: modes 133 and 134 expect it in capitals, as
    // "NAS-HOST" and "//NAS-HOST/data".
    report->SetHostName("nas-host");
    report->SetShowUsers(1);
    // The order of these calls sets the ids the fixture uses: "Unknown" takes 0, "ana" 1 and "bo"
    // 2. Swapping them would move files between the owners expected for mode 103.
    report->GetUserList()->AddUser("Unknown");
    report->GetUserList()->AddUser("ana");
    report->GetUserList()->AddUser("bo");
    // Translates a position in kClsDirs into the id the report's path table gave that directory,
    // so the fixture need not assume how ids are handed out.
    std::vector<uint32_t> dirs;
    for (const char* dir : kClsDirs)
        dirs.push_back(report->GetPathHash()->GetPathId(dir));
    for (const ClsFixtureSet& fixture : ClsFixtureSets()) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(fixture.size);
        for (const ClsFixtureFile& f : fixture.files) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(f.name);
            file->SetDirId(dirs[f.dir]);
            file->SetUserId(f.user);
            file->SetAttributes(f.attributes);
            file->SetCreationDate(f.created);
            file->SetModificationDate(f.modified);
            // An access time of 0 falls back to the modification time. In the fixture img_1
            // copy.jpg alone has its own, 09:45 on 5 March, which makes the accessed modes differ
            // from the modified ones: "Last Accessed Today" holds that file, "Last Modified
            // Yesterday" does too.
            file->SetAccessDate(f.accessed ? f.accessed : f.modified);
            file->SetFileSize(fixture.size);
        }
        set->Init(nullptr, nullptr);
        report->AddDupSets();
    }
}

// A mount table: the root and /data local, /mnt/cifs a CIFS mount of //nas01/team.
struct ClsVolumes {
    // Holds raw pointers to the volumes allocated in Add; the destructor releases them through
    // ZOA_FreeDiskVolumeList.
    ZOA_List<tagZOA_DISK_VOLUME*> list;
    ClsVolumes() {
        Add(ZOA_VOLUME_FIXED, "/", "ext4", "", "");
        Add(ZOA_VOLUME_FIXED, "/data", "ext4", "", "");
        // Nested below "/", so the deeper mount has to win: /mnt/cifs/team/docs must be reported
        // as host NAS01 and share //nas01/team, not as a directory of the local root. In the same
        // way /data gives "//NAS-HOST/data" rather than "//NAS-HOST/".
        Add(ZOA_VOLUME_NETWORK, "/mnt/cifs", "cifs", "//nas01/team", "nas01");
    }
    ~ClsVolumes() { ZOA_FreeDiskVolumeList(&list); }
    // The parentheses in the new expression zero the fields that are not set here. The mount path
    // is also the item's name in the list.
    void Add(uint32_t type, const char* path, const char* fs, const char* remote, const char* server) {
        auto* volume = new tagZOA_DISK_VOLUME();
        volume->type = type;
        norv::CopyText(volume->path, path);
        norv::CopyText(volume->fileSystem, fs);
        norv::CopyText(volume->remoteName, remote);
        norv::CopyText(volume->serverName, server);
        list.AddItemToTail(volume, path);
    }
};

// Flattens the hash table, bucket by bucket, into a map ordered by name, so that comparisons do
// not depend on the hash. Two categories of the same name would collapse into one entry here, the
// later one winning. No lock is taken, so threads that classify must have ended before the call.
ClsCounts ClsCountsOf(ZOA_DupClassifier& classifier) {
    ClsCounts counts;
    const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table = classifier.GetCatHash();
    for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b)
        if (const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b))
            for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : *bucket)
                counts[item.GetData()->name] = {item.GetData()->fileCount, item.GetData()->space};
    return counts;
}

// Product and user configuration with the source tree's plug-in folder and the default plug-in.
struct ClsConfig {
    // The declaration order is needed: user is built from the address of config, and factory and
    // customRules from the address of user. Members are built top to bottom and destroyed in
    // reverse, so each one outlives those that point to it.
    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
    ZOA_SearchRuleFactory factory{&user, 1};
    ZOA_SearchRuleSet customRules{&user};
    ClsConfig() {
        // When the variable is not set the configuration keeps its own plug-in folder. The test
        // over all modes demands the variable up front, because mode 101 reads its classes from
        // that folder.
        const char* plugins = std::getenv("NORVALE_TEST_PLUGINS");
        if (plugins) config.SetPluginsDir(plugins);
        auto* module = new ZOA_ClsModuleInfo();
        module->SetModuleName(ZOA_DEFAULT_CLS_PLUGIN);
        // A bare name, looked up inside the plug-in folder.
        module->SetFileName("default.xml");
        user.GetPluginList()->AddModule(module);
        // Matches without regard to case: both IMG_1.JPG and img_1 copy.jpg are expected under
        // "Pictures".
        AddCustom("Pictures", ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "JPG");
        // 2 MiB passes, 500 bytes and 0 do not. No fixture file matches both custom lists, so
        // their order does not affect the counts, and the two empty files fall to "Unknown Files".
        AddCustom("Big", ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GE, "1 MB");
    }
    // A method of its own because ASSERT macros return from the function they stand in, which a
    // constructor does not allow. When one fails, the rest of this call is skipped and the
    // constructor carries on.
    void AddCustom(const char* name, uint32_t kind, uint32_t op, const char* value) {
        // The set keeps a copy of the rule.
        std::unique_ptr<ZOA_SearchRule> rule(factory.CreateRule(kind));
        ASSERT_NE(rule, nullptr);
        rule->SetOperator(op);
        std::string why;
        // Parses the text form, unit included; when it is refused, the reason is left in why and
        // printed with the failure.
        ASSERT_EQ(rule->SetValueText(value, &why), 1) << why;
        ASSERT_EQ(customRules.AddRuleList(name, &factory, rule.get()), 1);
    }
};

// One mode with its whole expected table. Categories that are made in advance and stay empty have
// to be listed too, as {0, 0}, since the maps are compared for equality.
struct ClsModeCase {
    uint32_t mode;
    ClsCounts expected;
    // Kept apart from the sum of the category counts, because the two can differ: in mode 115 the
    // categories add up to 8 while 7 files are counted, and in mode 101 the file without a class
    // is left out of both.
    uint32_t totalFiles; // files the classifier counted
};

} // namespace

// Runs every listed mode over the same report with a new classifier each time, so nothing carries
// over between modes. The date modes can be compared with fixed tables because today, the mounts
// and the length of the history are all injected.
TEST(DupClassifier, NamesAndCountsTheCategoriesOfEveryMode) {
    ASSERT_NE(std::getenv("NORVALE_TEST_PLUGINS"), nullptr);
    ClsConfig cfg;
    ZOA_DupReport report(&cfg.config, &cfg.user, nullptr);
    FillClsReport(&report);
    ClsVolumes volumes;
    const uint64_t m2 = kClsMiB2;

    // Each entry can be checked against ClsFixtureSets. In mode 103, for example, "ana" owns
    // IMG_1.JPG (500), song.mp3 (2 MiB) and both empty files, which gives {4, 500 + m2}. Modes 114
    // and 120 make no categories and count no file in this synchronous form.
    const std::vector<ClsModeCase> cases = {
        {100,
         {{"JPG Files", {2, 1000}},
          {"MP3 Files", {2, 2 * m2}},
          {"NOEXT Files", {1, m2}},
          {"TXT Files", {2, 0}}},
         7},
        // README has no class of the plug-in: neither in a category nor counted.
        {101,
         {{"Images, Pictures and Graphic Files", {2, 1000}},
          {"Music and Audio Files", {2, 2 * m2}},
          {"Documents, Books and Help Files", {2, 0}}},
         6},
        {102,
         {{"Tiny Files (1 Byte ... 1 KB)", {2, 1000}},
          {"Medium-Sized Files (100 KB ... 10 MB)", {3, 3 * m2}},
          {"Zero-Length Files", {2, 0}}},
         7},
        {103, {{"ana", {4, 500 + m2}}, {"bo", {2, 500 + m2}}, {"Unknown", {1, m2}}}, 7},
        {104,
         {{"Created Today", {1, 500}},
          {"Created Yesterday", {1, 500}},
          {"Created 8 - 14 Days Ago", {1, m2}},
          {"Created 1 - 2 Years Ago", {1, m2}},
          {"Created in the Future", {1, m2}},
          {"Created More Than 5 Years Ago", {2, 0}}},
         7},
        {105,
         {{"Last Modified 6 - 12 Months Ago", {1, 500}},
          {"Last Modified Yesterday", {1, 500}},
          {"Last Modified 8 - 14 Days Ago", {1, m2}},
          {"Last Modified 1 - 2 Years Ago", {1, m2}},
          {"Last Modified in the Future", {1, m2}},
          {"Last Modified More Than 5 Years Ago", {2, 0}}},
         7},
        {106,
         {{"Last Accessed Today", {1, 500}},
          {"Last Accessed 6 - 12 Months Ago", {1, 500}},
          {"Last Accessed 8 - 14 Days Ago", {1, m2}},
          {"Last Accessed 1 - 2 Years Ago", {1, m2}},
          {"Last Accessed in the Future", {1, m2}},
          {"Last Accessed More Than 5 Years Ago", {2, 0}}},
         7},
        {107,
         {{"Created Mar-2024", {3, 1000 + m2}},
          {"Created Feb-2024", {1, m2}},
          {"Created Jan-2023", {1, m2}},
          {"Created Sep-2018", {2, 0}}},
         7},
        {108,
         {{"Last Modified Jun-2023", {1, 500}},
          {"Last Modified Mar-2024", {2, 500 + m2}},
          {"Last Modified Feb-2024", {1, m2}},
          {"Last Modified Jan-2023", {1, m2}},
          {"Last Modified Sep-2018", {2, 0}}},
         7},
        {109,
         {{"Last Accessed Jun-2023", {1, 500}},
          {"Last Accessed Mar-2024", {2, 500 + m2}},
          {"Last Accessed Feb-2024", {1, m2}},
          {"Last Accessed Jan-2023", {1, m2}},
          {"Last Accessed Sep-2018", {2, 0}}},
         7},
        // History of 3 days: 0-3 made in advance, older files make their own; the future is day 0.
        {110,
         {{"0", {2, 500 + m2}},
          {"1", {1, 500}},
          {"2", {0, 0}},
          {"3", {0, 0}},
          {"10", {1, m2}},
          {"400", {1, m2}},
          {"2000", {2, 0}}},
         7},
        {111,
         {{"0", {1, m2}},
          {"1", {1, 500}},
          {"2", {0, 0}},
          {"3", {0, 0}},
          {"10", {1, m2}},
          {"278", {1, 500}},
          {"400", {1, m2}},
          {"2000", {2, 0}}},
         7},
        {112,
         {{"0", {2, 500 + m2}},
          {"1", {0, 0}},
          {"2", {0, 0}},
          {"3", {0, 0}},
          {"10", {1, m2}},
          {"278", {1, 500}},
          {"400", {1, m2}},
          {"2000", {2, 0}}},
         7},
        {113, {{"Pictures", {2, 1000}}, {"Big", {3, 3 * m2}}, {"Unknown Files", {2, 0}}}, 7},
        {114, {}, 0},
        // A file goes into every attribute it has but is counted once.
        {115,
         {{"ARCHIVE", {4, 1000}}, {"READONLY", {2, 500 + m2}}, {"NORMAL", {1, m2}}, {"HIDDEN", {1, m2}}},
         7},
        {116,
         {{"/home", {2, 500 + m2}},
          {"//fileserver/media/music", {2, 500}},
          {"/mnt", {1, m2}},
          {"/data", {2, m2}}},
         7},
        {117, {{"Created 2024", {4, 1000 + 2 * m2}}, {"Created 2023", {1, m2}}, {"Created 2018", {2, 0}}}, 7},
        {118,
         {{"Last Modified 2024", {3, 500 + 2 * m2}},
          {"Last Modified 2023", {2, 500 + m2}},
          {"Last Modified 2018", {2, 0}}},
         7},
        {119,
         {{"Last Accessed 2024", {3, 500 + 2 * m2}},
          {"Last Accessed 2023", {2, 500 + m2}},
          {"Last Accessed 2018", {2, 0}}},
         7},
        {120, {}, 0},
        {121,
         {{"Created From 12:00 To 12:59", {6, 500 + 3 * m2}}, {"Created From 07:00 To 07:59", {1, 500}}},
         7},
        {122,
         {{"Last Modified From 12:00 To 12:59", {6, 500 + 3 * m2}},
          {"Last Modified From 07:00 To 07:59", {1, 500}}},
         7},
        {123,
         {{"Last Accessed From 12:00 To 12:59", {6, 500 + 3 * m2}},
          {"Last Accessed From 09:00 To 09:59", {1, 500}}},
         7},
        // The file system knows none of these files.
        {124, {{"Unknown", {7, 1000 + 3 * m2}}}, 7},
        {125, {{"Unknown", {7, 1000 + 3 * m2}}}, 7},
        {126, {{"Unknown", {7, 1000 + 3 * m2}}}, 7},
        {130,
         {{"Created On Tuesday", {1, 500}},
          {"Created On Monday", {2, 500 + m2}},
          {"Created On Saturday", {1, m2}},
          {"Created On Thursday", {3, m2}}},
         7},
        {131,
         {{"Last Modified On Thursday", {4, 500 + m2}},
          {"Last Modified On Monday", {2, 500 + m2}},
          {"Last Modified On Saturday", {1, m2}}},
         7},
        {132,
         {{"Last Accessed On Thursday", {4, 500 + m2}},
          {"Last Accessed On Tuesday", {1, 500}},
          {"Last Accessed On Monday", {1, m2}},
          {"Last Accessed On Saturday", {1, m2}}},
         7},
        {133, {{"NAS-HOST", {4, 2 * m2 + 500}}, {"FILESERVER", {2, 500}}, {"NAS01", {1, m2}}}, 7},
        {134,
         {{"//NAS-HOST/", {2, 500 + m2}},
          {"//NAS-HOST/data", {2, m2}},
          {"//fileserver/media", {2, 500}},
          {"//nas01/team", {1, m2}}},
         7},
    };

    for (const ClsModeCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, &cfg.customRules);
        ASSERT_EQ(classifier.Init(), 1);
        // Replaces the classifier's own idea of today. Without it the age and history categories
        // would drift with the day on which the test runs.
        classifier.SetClock(&ClsFixedToday);
        classifier.SetVolumeList(&volumes.list);
        // Makes the days 0 to 3 exist even when they hold no file; older days appear as files need
        // them, such as 10 or 400. Modes 110 to 112 depend on it.
        classifier.SetHistoryDays(3);
        // Runs on the calling thread, so the results can be read as soon as it returns. The 1
        // clears the table first, and the null filter lets every file through.
        ASSERT_EQ(classifier.DoClassify(&report, c.mode, 1, nullptr), 1);
        EXPECT_EQ(ClsCountsOf(classifier), c.expected);
        EXPECT_EQ(classifier.GetTotalFiles(), c.totalFiles);
        // Adds something to the map comparison above: two categories with one name would merge in
        // the map, but the classifier's own count would then be one too high.
        EXPECT_EQ(classifier.GetCatCount(), c.expected.size());
        EXPECT_STREQ(classifier.GetCatReport()->GetClsModeDescription(), ZUM_GetClsModeDescription(c.mode));
    }
}

// Uses one classifier for several runs, so its settings stay in force from mode to mode. No clock
// is injected, as the figures checked come from calendar fields of the files and not from their
// age.
TEST(DupClassifier, ShortNamesYearRangeAndPrebuiltCategories) {
    ClsConfig cfg;
    ZOA_DupReport report(&cfg.config, &cfg.user, nullptr);
    FillClsReport(&report);
    const uint64_t m2 = kClsMiB2;
    ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
    ASSERT_EQ(classifier.Init(), 1);
    classifier.SetBuildShortNames(1);
    classifier.SetPreBuildCategories(1);

    // Years 2023-2024 only: the 2018 files are counted without a category; short names meet the
    // categories made in advance.
    classifier.SetMinYear(2023);
    // The range is inclusive at both ends: files of 2023 and 2024 each keep their category.
    classifier.SetMaxYear(2024);
    ASSERT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_CREATION_YEAR, 1, nullptr), 1);
    // With short names the prefix "Created " is dropped. The two files of 2018 have no category
    // but are still part of the 7 counted below.
    EXPECT_EQ(ClsCountsOf(classifier), (ClsCounts{{"2024", {4, 1000 + 2 * m2}}, {"2023", {1, m2}}}));
    EXPECT_EQ(classifier.GetTotalFiles(), 7u);

    ASSERT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_CREATION_HOUR, 1, nullptr), 1);
    ClsCounts hours = ClsCountsOf(classifier);
    // This has to come before the lookups below, because operator[] on the map would add a missing
    // hour. It is also what shows that "00" was really made in advance: a missing hour would read
    // as {0, 0} as well.
    EXPECT_EQ(hours.size(), 24u);
    // Every fixture file but img_1 copy.jpg was created at 12:00, which leaves one 500-byte file
    // and the three of 2 MiB, with the two empty ones adding to the count alone.
    EXPECT_EQ(hours["12"], std::make_pair(6u, 500 + 3 * m2));
    EXPECT_EQ(hours["07"], std::make_pair(1u, uint64_t{500}));
    EXPECT_EQ(hours["00"], std::make_pair(0u, uint64_t{0}));

    ASSERT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_CREATION_DATE, 1, nullptr), 1);
    EXPECT_EQ(ClsCountsOf(classifier).count("Mar-2024"), 1u);

    // Without clearing, a second run adds up.
    ASSERT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_CREATION_DATE, 0, nullptr), 1);
    // The first run left 3 files and 1000 + m2 bytes in this month; the same files again make 6
    // and 2000 + 2 * m2.
    EXPECT_EQ(ClsCountsOf(classifier)["Mar-2024"], std::make_pair(6u, 2000 + 2 * m2));
}

// The filter keeps the two files below /home, IMG_1.JPG and README, so each category has a single
// file and the sample path can be predicted.
TEST(DupClassifier, ExtensionCategoriesKeepTheLastFilesPathAndAFilterOnlyCounts) {
    ClsConfig cfg;
    ZOA_DupReport report(&cfg.config, &cfg.user, nullptr);
    FillClsReport(&report);
    ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
    ASSERT_EQ(classifier.Init(), 1);
    ZOA_SearchRuleList filter(&cfg.user);
    ZOA_SearchRule* rule = nullptr;
    // The list makes the rule and hands back a pointer for setting its value; the test does not
    // delete it.
    ASSERT_EQ(filter.AddRule(&cfg.factory, ZOA_RULE_KIND_DIRECTORY, &rule), 1);
    std::string why;
    ASSERT_EQ(rule->SetValueText("/home", &why), 1) << why;
    ASSERT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_EXTENSION, 1, &filter), 1);
    EXPECT_EQ(ClsCountsOf(classifier), (ClsCounts{{"JPG Files", {1, 500}}, {"NOEXT Files", {1, kClsMiB2}}}));
    EXPECT_EQ(classifier.GetTotalFiles(), 7u); // filtered-out files are still counted
    tagZOA_CLS_CATEGORY* jpg = nullptr;
    ASSERT_EQ(classifier.GetCatHash()->GetItem("JPG Files", &jpg), 1);
    // Asserted separately, since the path may be null, as the search-time test below shows.
    ASSERT_NE(jpg->samplePath, nullptr);
    EXPECT_STREQ(jpg->samplePath, "/home/ana/photos/IMG_1.JPG");
}

// Covers two ways in which the plug-in mode cannot start: no module entry of the default name, and
// an entry whose file does not exist. In both, DoClassify must return 0 and report an error.
TEST(DupClassifier, PluginModeFailsWithoutItsEntryOrFile) {
    ClsConfig cfg;
    ZOA_DupReport report(&cfg.config, &cfg.user, nullptr);
    FillClsReport(&report);
    {
        // A second user configuration over the same product configuration, so the module list in
        // cfg stays as it was for the second part.
        ZOA_DupConfigUser bare(&cfg.config, nullptr);
        bare.GetPluginList()->ClearAll(); // a fresh configuration lists the product's own plug-in
        ZOA_DupClassifier classifier(&cfg.config, &bare, nullptr, nullptr);
        ASSERT_EQ(classifier.Init(), 1);
        // Set up after Init, right before the call under test, so that what it finds was reported
        // by DoClassify or later.
        norv::ReportCapture capture;
        EXPECT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_PLUGIN, 1, nullptr), 0);
        EXPECT_TRUE(
            capture.Contains("Invalid plugin name - Default File Classification Plugin", ZOA_LEVEL_ERROR));
        EXPECT_EQ(classifier.GetCatCount(), 0u);
    }
    {
        // A configured name is only a name inside the plug-in folder.
        ZOA_ClsModuleInfo* info = nullptr;
        ASSERT_EQ(cfg.user.GetPluginList()->GetModule(ZOA_DEFAULT_CLS_PLUGIN, &info), 1);
        // Changes the entry that is in the list, not a copy: the run below is expected to complain
        // about the new file name.
        info->SetFileName("/etc/../tmp/missing.xml");
        ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
        ASSERT_EQ(classifier.Init(), 1);
        norv::ReportCapture capture;
        EXPECT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_PLUGIN, 1, nullptr), 0);
        EXPECT_TRUE(capture.Contains("missing.xml", ZOA_LEVEL_ERROR));
    }
}

// The search-time form: engine records handed over one at a time, as the engine's new-duplicate
// callback does from its threads.
TEST(DupClassifier, ClassifiesEngineFilesDuringASearch) {
    ClsConfig cfg;
    ZOA_DupReport report(&cfg.config, &cfg.user, nullptr);
    report.SetHostName("nas-host");
    report.GetUserList()->AddUser("Unknown");
    report.GetUserList()->AddUser("ana");
    // A path table apart from the report's own, which is left empty; the directory ids in the
    // records belong to this one.
    ZUM_PathHash paths;
    const uint32_t dir = paths.GetPathId("/home/ana");
    tagZOA_DUP_SIZE size{};
    size.size = 4096;
    tagZOA_DUP_SIGNATURE signature{};
    // The link from a signature to its size record supplies the 4096 bytes, so two files in a
    // category make 8192.
    signature.sizeRecord = &size;
    // Writable arrays rather than literals, because the record holds its name as a plain char
    // pointer.
    char nameA[] = "a.PNG", nameB[] = "b.png", nameC[] = "noext";
    tagZOA_DUP_FILE files[3] = {};
    char* names[3] = {nameA, nameB, nameC};
    for (int i = 0; i < 3; ++i) {
        files[i].name = names[i];
        files[i].dirId = dir;
        // Id 9 has no entry in the user list, so the third file must appear as "Unknown" while the
        // other two belong to "ana".
        files[i].ownerId = i == 2 ? 9 : 1;
        // No uid from the scan, so the owner has to come from the report's user list alone. A
        // later block sets a real uid to show the other path.
        files[i].ownerUid = ZOA_NO_ID;
        files[i].attributes = 0x20;
        files[i].creationTime = ClsLocal(2024, 3, 5, 9, 15);
    }

    struct EngineCase {
        uint32_t mode;
        ClsCounts expected;
    };
    // These modes have a search-time form. In mode 101 noext has no class and is missing from the
    // table, yet ClassifyFile must still return 1 for it.
    const std::vector<EngineCase> cases = {
        {100, {{"PNG Files", {2, 8192}}, {"NOEXT Files", {1, 4096}}}},
        {101, {{"Images, Pictures and Graphic Files", {2, 8192}}}},
        {103, {{"ana", {2, 8192}}, {"Unknown", {1, 4096}}}},
        {107, {{"Created Mar-2024", {3, 12288}}}},
        {121, {{"Created From 09:00 To 09:59", {3, 12288}}}},
        {124, {{"ana", {2, 8192}}, {"Unknown", {1, 4096}}}},
        {125, {{"Unknown", {3, 12288}}}},
        {116, {{"/home", {3, 12288}}}},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
        ASSERT_EQ(classifier.Init(), 1);
        // One thread per file, all feeding the same classifier, so new categories and counters are
        // changed concurrently. "PNG Files" must end with exactly 2 files even when both threads
        // try to create it.
        std::vector<std::thread> threads;
        for (tagZOA_DUP_FILE& file : files)
            threads.emplace_back([&, f = &file] {
                EXPECT_EQ(classifier.ClassifyFile(&report, &paths, &signature, f, c.mode), 1);
            });
        // Joining comes before the table is read, and before classifier and c, which the lambdas
        // hold by reference, go out of scope.
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(ClsCountsOf(classifier), c.expected);
    }

    {
        // A search that records no owners leaves every file "Unknown" in the list: the scan's uid
        // names the owner then (the group mode keeps to the list).
        files[2].ownerUid = static_cast<uint32_t>(::getuid());
        const std::string own = norv::UserNameOfUid(files[2].ownerUid);
        // The account that runs the test needs a name; without one the expected category below
        // would be meaningless.
        ASSERT_FALSE(own.empty());
        for (uint32_t mode : {ZOA_CLS_MODE_USER, ZOA_CLS_MODE_GROUP}) {
            ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
            ASSERT_EQ(classifier.Init(), 1);
            ASSERT_EQ(classifier.ClassifyFile(&report, &paths, &signature, &files[2], mode), 1);
            EXPECT_EQ(ClsCountsOf(classifier).count(mode == ZOA_CLS_MODE_USER ? own : "Unknown"), 1u) << mode;
        }
        files[2].ownerUid = ZOA_NO_ID;
    }

    {
        // Without a path table the extension category has no sample path, and nothing breaks.
        ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
        ASSERT_EQ(classifier.Init(), 1);
        ASSERT_EQ(classifier.ClassifyFile(&report, &paths, &signature, &files[0], 100), 1);
        tagZOA_CLS_CATEGORY* png = nullptr;
        // The pointer is used again after the second ClassifyFile call, so the category must stay
        // where it is in the table while files are added to it.
        ASSERT_EQ(classifier.GetCatHash()->GetItem("PNG Files", &png), 1);
        // Has to be checked before the next call, because each classified file replaces the sample
        // path of its extension category.
        EXPECT_STREQ(png->samplePath, "/home/ana/a.PNG");
        ASSERT_EQ(classifier.ClassifyFile(&report, nullptr, &signature, &files[1], 100), 1);
        // The latest file decides, even with nothing to offer: the earlier path is dropped rather
        // than kept, while the file itself is still counted.
        EXPECT_EQ(png->samplePath, nullptr);
        EXPECT_EQ(png->fileCount, 2u);
    }

    // Modes without a search-time form are refused.
    for (uint32_t mode : {110u, 114u, 130u, 133u, 134u, 99u}) {
        ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
        ASSERT_EQ(classifier.Init(), 1);
        norv::ReportCapture capture;
        EXPECT_EQ(classifier.ClassifyFile(&report, &paths, &signature, &files[0], mode), 0) << mode;
        EXPECT_TRUE(capture.Contains("invalid classification mode", ZOA_LEVEL_ERROR)) << mode;
    }
}

namespace {

// A rule clock that holds the first evaluation until the test lets it go.
struct ClsClockGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};
// The rule clock is a plain function and cannot carry state, so the gate is reached through this
// pointer. It must be set before ClsGatedClock is installed and stay valid until the clock is
// taken out again.
ClsClockGate* g_clsGate = nullptr;

// Blocks the first caller until released is set; later callers find entered already true and pass
// straight through. The wait gives up the mutex, which is how the test can look at the flags in
// the meantime.
uint64_t ClsGatedClock() {
    std::unique_lock lock(g_clsGate->mutex);
    if (!g_clsGate->entered) {
        g_clsGate->entered = true;
        g_clsGate->changed.notify_all();
        g_clsGate->changed.wait(lock, [] { return g_clsGate->released; });
    }
    return ClsFixedToday();
}

} // namespace

// Makes the timing certain instead of likely: the worker is held inside the first file's rule
// check, the stop request is confirmed, and then the worker is let go. It must finish the set it
// is in and start no other.
TEST(DupClassifier, OnItsThreadAStopEndsTheRunAfterTheCurrentSet) {
    ClsConfig cfg;
    ZOA_DupReport report(&cfg.config, &cfg.user, nullptr);
    FillClsReport(&report);
    ZOA_SearchRuleList filter(&cfg.user);
    ZOA_SearchRule* rule = nullptr;
    // An age rule is used because it has to ask the rule clock, which is where the gate sits. An
    // extension or size rule would give the test no point at which to hold the worker.
    ASSERT_EQ(filter.AddRule(&cfg.factory, ZOA_RULE_KIND_CREATION_AGE, &rule), 1);
    rule->SetOperator(ZOA_RULE_OP_GE);
    std::string why;
    ASSERT_EQ(rule->SetValueText("0 DAYS", &why), 1) << why;

    ClsClockGate gate;
    g_clsGate = &gate;
    // Installed after g_clsGate is set and before Classify starts the thread, so the worker's
    // first evaluation already meets the gate.
    norv::SetRuleClock(&ClsGatedClock);
    ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
    ASSERT_EQ(classifier.Init(), 1);
    // Starts the worker and returns. The third argument is not the one of DoClassify: here it
    // selects classifying filtered files only, and 0 leaves that off.
    ASSERT_EQ(classifier.Classify(&report, ZOA_CLS_MODE_EXTENSION, 0, &filter), 1);
    std::thread stopper;
    {
        std::unique_lock lock(gate.mutex);
        // Returns once the worker sits in the clock. Waiting on the flag also covers the case that
        // the worker got there before this lock was taken.
        gate.changed.wait(lock, [&] { return gate.entered; });
        EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_RUNNING);
        // The stop is asked while the first set is being classified; StopProcess joins the thread.
        stopper = std::thread([&] { EXPECT_EQ(classifier.StopProcess(), 1); });
        // Waits until the request has been registered. Opening the gate earlier would let the
        // worker move on to the second set before the stop arrived. StopProcess itself needs its
        // own thread: it waits for a worker that is held until released is set, further down here.
        EXPECT_EQ(classifier.IsStopRequested(ZOA_INFINITE), 1);
        gate.released = true;
        gate.changed.notify_all();
    }
    // When this returns the worker has ended too, so the clock is no longer in use and can be
    // taken out.
    stopper.join();
    // The clock is removed first and the pointer cleared after it, since ClsGatedClock
    // dereferences the pointer without a check.
    norv::SetRuleClock(nullptr);
    g_clsGate = nullptr;

    // A stopped run ends as idle, not as completed; this is how the two endings are told apart.
    EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_IDLE);
    EXPECT_EQ(classifier.GetTotalFiles(), 2u); // the two files of the first set, nothing after
    const ClsCounts counts = ClsCountsOf(classifier);
    EXPECT_EQ(counts.count("MP3 Files"), 0u);
    EXPECT_EQ(counts.count("TXT Files"), 0u);

    // A later run on the caller's thread is not cut short by the old stop.
    ASSERT_EQ(classifier.DoClassify(&report, ZOA_CLS_MODE_EXTENSION, 1, nullptr), 1);
    EXPECT_EQ(classifier.GetTotalFiles(), 7u);
}

// Takes one classifier through a series of threaded runs, checking after each that nothing of the
// run before is left in the table, the totals or the status.
TEST(DupClassifier, AThreadRunCompletesAndAnotherReplacesIt) {
    ClsConfig cfg;
    ZOA_DupReport report(&cfg.config, &cfg.user, nullptr);
    FillClsReport(&report);
    ZOA_DupClassifier classifier(&cfg.config, &cfg.user, nullptr, nullptr);
    ASSERT_EQ(classifier.Init(), 1);
    EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_IDLE);
    ASSERT_EQ(classifier.Classify(&report, ZOA_CLS_MODE_SIZE, 0, nullptr), 1);
    // Started without waiting for the size run, which may still be going. The four extension
    // categories and the 7 files checked below show that none of its figures remain.
    ASSERT_EQ(classifier.Classify(&report, ZOA_CLS_MODE_EXTENSION, 0, nullptr), 1);
    EXPECT_EQ(classifier.Wait(ZOA_INFINITE), 1u);
    EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(classifier.GetProgress(), 100u);
    EXPECT_EQ(classifier.GetClsMode(), ZOA_CLS_MODE_EXTENSION);
    EXPECT_EQ(ClsCountsOf(classifier).size(), 4u);
    EXPECT_EQ(classifier.GetTotalFiles(), 7u);
    ASSERT_EQ(classifier.ClearAll(), 1);
    EXPECT_EQ(classifier.GetCatCount(), 0u);
    EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_IDLE);

    // Filtered only, and no file is filtered: every file counted, only the hours made in advance.
    classifier.SetPreBuildCategories(1);
    // The 1 asks for filtered files only. With no filter no file qualifies, so the 24 hours made
    // in advance stay at zero, though all 7 files pass through the counter.
    ASSERT_EQ(classifier.Classify(&report, ZOA_CLS_MODE_CREATION_HOUR, 1, nullptr), 1);
    EXPECT_EQ(classifier.Wait(ZOA_INFINITE), 1u);
    EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(classifier.GetTotalFiles(), 7u);
    const ClsCounts hours = ClsCountsOf(classifier);
    EXPECT_EQ(hours.size(), 24u);
    for (const auto& [name, figures] : hours)
        EXPECT_EQ(figures, std::make_pair(0u, uint64_t{0})) << name;

    // A report without sets.
    ZOA_DupReport empty(&cfg.config, &cfg.user, nullptr);
    // The option for making categories in advance is still on, but the extension mode has none to
    // make, so the count of 0 below also proves that the 24 hours were cleared.
    ASSERT_EQ(classifier.Classify(&empty, ZOA_CLS_MODE_EXTENSION, 0, nullptr), 1);
    // Needed for more than the checks: empty is declared after classifier and so is destroyed
    // before it, and the worker must be done with the report by then.
    EXPECT_EQ(classifier.Wait(ZOA_INFINITE), 1u);
    EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    // With no set to work through, progress must still reach 100 and not stay at its start.
    EXPECT_EQ(classifier.GetProgress(), 100u);
    EXPECT_EQ(classifier.GetCatCount(), 0u);
}
