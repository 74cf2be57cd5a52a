// The search command: defaults, copies through the configuration-object form, the XML profile
// (escaping, defaults of missing elements, the reader's messages), inputs and their analysis,
// actions and performance modes.
#include "DupCommandFixture.h"
#include "support/GoldenForm.h"
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/xml/ZOA_XmlFile.h"
#include "zoa/xml/ZOA_XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace dupcommand_test {

using namespace dupcommand_fixture;

// Writes the command to a fixed file name in the caller's directory and returns the text of that
// file. A failed export is only noted, because a function that returns a value cannot use ASSERT;
// the caller then sees its own checks on the text fail.
std::string ExportProfile(ZOA_DupCommand& c, const norv::test::TempDir& dir) {
    const std::string path = dir / "profile.xml";
    EXPECT_EQ(c.ExportXml(nullptr, path.c_str()), 1);
    return norv::test::ReadFile(path);
}

// Returns the result of the import unchecked, so that tests can use it for profiles that must be
// refused as well as for good ones. Its file name differs from the one ExportProfile uses, so both
// can share a directory.
int ImportProfileText(ZOA_DupCommand& c, const norv::test::TempDir& dir, const std::string& xml) {
    const std::string path = dir / "in.xml";
    norv::test::WriteFile(path, xml);
    return c.ImportXml(nullptr, path.c_str());
}

TEST(DupCommandTest, NewCommandHasTheDefaults) {
    ZOA_DupCommand c(nullptr);
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.GetMaxDupFileSet(), 10000u);
    EXPECT_EQ(c.GetMaxDisplaySet(), 10000u);
    EXPECT_EQ(c.GetSignatureType(), 0u);
    // ZOA_NO_ID stands for "none yet": 0 cannot do so, because lists here give out 0 as a real id.
    EXPECT_EQ(c.GetLastTaskId(), ZOA_NO_ID);
    EXPECT_EQ(c.GetLastReportId(), ZOA_NO_ID);
    EXPECT_EQ(c.GetReportHistory(), 100u);
    EXPECT_STREQ(c.GetReportTitle(), "Duplicate Files Report");
    EXPECT_STREQ(c.GetHostName(), "AUTO-SELECT");
    EXPECT_EQ(c.GetSaveReportFormat(), 6u);
    EXPECT_EQ(c.GetSendReportFormat(), 6u);
    EXPECT_EQ(c.GetDirScanThreads(), 2u);
    EXPECT_EQ(c.GetStreamCount(), 1u);
    EXPECT_EQ(c.GetActionsMode(), 0u);
    EXPECT_EQ(c.GetInputs()->Count(), 0u);
    EXPECT_EQ(c.GetActionList()->Count(), 0u);
    ZOA_EmailOptions* mail = c.GetSendReportOptions();
    EXPECT_EQ(mail->GetFormat(), 9u);
    // A bit mask with one bit for each format number: 615 is 512 + 64 + 32 + 4 + 2 + 1, that is
    // the bits 9, 6, 5, 2, 1 and 0. The two loops below check exactly these formats and some of
    // the gaps between them.
    EXPECT_EQ(mail->GetSupportedFormats(), 615u);
    // The single bit 0x40, the flag that FillRichCommand sets.
    EXPECT_EQ(mail->GetSupportedFlags(), 64u);
    for (uint32_t format : {0u, 1u, 2u, 5u, 6u, 9u})
        EXPECT_NE(mail->IsFormatSupported(format), 0u) << format;
    for (uint32_t format : {3u, 4u, 7u, 8u, 10u})
        EXPECT_EQ(mail->IsFormatSupported(format), 0u) << format;
    EXPECT_NE(mail->IsFormatSupported(32), 0u); // bit 0 again

    // The kernel's and the runtime's file systems, each once, where this machine has them.
    std::vector<std::string> expected;
    for (uint32_t kind : {ZOA_SYSDIR_PROC, ZOA_SYSDIR_SYS, ZOA_SYSDIR_DEV, ZOA_SYSDIR_RUN}) {
        char dir[ZOA_MAX_PATH];
        // A directory that this machine lacks is left out, so the expected list is built on the
        // machine that runs the test. The order of the four kinds matters, as the lists are
        // compared element by element.
        if (ZOA_GetSysDirectory(kind, 0, dir, sizeof dir)) expected.push_back(dir);
    }
    std::vector<std::string> excludes;
    for (ZOA_Field* f = c.GetExcludeDirs()->GetHead(); f; f = f->GetNext()) {
        excludes.push_back(f->GetName());
        EXPECT_STREQ(f->GetValue(), "");
    }
    EXPECT_EQ(excludes, expected);
    // Without this check two empty lists would pass as equal.
    EXPECT_FALSE(excludes.empty());

    // ResetAll puts the defaults back but leaves name, inputs, rules and actions alone.
    c.SetName("kept");
    c.SetMaxDupFileSet(5);
    // Disturbs the exclude list, so that the field count at the end shows that ResetAll rebuilds
    // it instead of adding the defaults to what is there.
    c.GetExcludeDirs()->AddField("/proc", "");
    c.AddInputDir("/x");
    ZOA_DupAction* action = nullptr;
    ASSERT_EQ(c.AddAction(&action), 1);
    ASSERT_EQ(c.ResetAll(), 1);
    EXPECT_STREQ(c.GetName(), "kept");
    EXPECT_EQ(c.GetMaxDupFileSet(), 10000u);
    EXPECT_EQ(c.GetInputs()->Count(), 1u);
    EXPECT_EQ(c.GetActionList()->Count(), 1u);
    EXPECT_EQ(c.GetExcludeDirs()->GetFieldCount(), expected.size());
}

TEST(DupCommandTest, RichCommandSurvivesCloneAndTheConfigurationObjectForm) {
    ZOA_DupCommand source(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillRichCommand(source));
    // FillRichCommand sets neither the id nor the last task id. They are set here because the
    // first must be carried by a copy and the second must not.
    source.SetId(17);
    source.SetLastTaskId(99);

    ZOA_DupCommand* clone = source.Clone();
    ASSERT_NE(clone, nullptr);
    ExpectSameCommand(source, *clone);
    EXPECT_EQ(clone->GetLastTaskId(), ZOA_NO_ID); // run-time data is not carried
    // The clone owns its own actions.
    ZOA_DupAction* first = nullptr;
    ZOA_DupAction* cloneFirst = nullptr;
    ASSERT_EQ(source.GetAction(0, &first), 1);
    ASSERT_EQ(clone->GetAction(0, &cloneFirst), 1);
    // Different pointers, so the clone can be destroyed without touching the actions of the
    // source.
    EXPECT_NE(first, cloneFirst);
    // The caller owns the clone and releases it with Destroy; the source is still used below.
    clone->Destroy();

    ZOA_ConfigObj form("Command");
    ASSERT_EQ(source.Serialize(&form), 1);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(form.Serialize(bytes), 1);
    // Goes through bytes and back, not just from object to object, so the encoding of the fields
    // is tested as well.
    ZOA_ConfigObj decoded;
    ASSERT_EQ(decoded.Deserialize(bytes.data(), bytes.size()), 1);
    ZOA_DupCommand copy(nullptr);
    // A marker: reading must leave the last task id of the target as it is. The check for 5 below
    // proves this, and that the 99 of the source does not come through.
    copy.SetLastTaskId(5);
    ASSERT_EQ(copy.Deserialize(&decoded), 1);
    ExpectSameCommand(source, copy);
    EXPECT_EQ(copy.GetLastTaskId(), 5u);
    EXPECT_TRUE(decoded.IsFieldExists("DupSpace"));
    EXPECT_FALSE(decoded.IsFieldExists("LastTaskId"));

    // SetContent replaces whatever the target had.
    ZOA_DupCommand other(nullptr);
    other.AddInputDir("/old");
    // Two actions and an input that the source does not have. If SetContent added to the target
    // instead of replacing its content, the counts compared below would differ.
    ZOA_DupAction* old = nullptr;
    ASSERT_EQ(other.AddAction(&old), 1);
    ASSERT_EQ(other.AddAction(&old), 1);
    ASSERT_EQ(other.SetContent(&source), 1);
    ExpectSameCommand(source, other);
}

// The stored form byte for byte, field order and kinds included: a new command's defaults (without
// the system directories it excludes, which depend on the machine), and a command with every field
// filled. The filled form read back writes the same form again.
TEST(DupCommandTest, StoredFormMatchesTheGoldenFiles) {
    ZOA_DupCommand fresh(nullptr);
    fresh.GetExcludeDirs()->Clear();
    ZOA_ConfigObj defaults("Command");
    ASSERT_EQ(fresh.Serialize(&defaults), 1);
    norv::test::ExpectGoldenForm("records/dup-command-defaults.txt", defaults);

    ZOA_DupCommand rich(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillRichCommand(rich));
    // The id is part of the stored form and FillRichCommand does not set it, so it is fixed here.
    // Changing a value in FillRichCommand changes this form and with it the golden file.
    rich.SetId(17);
    ZOA_ConfigObj filled("Command");
    ASSERT_EQ(rich.Serialize(&filled), 1);
    norv::test::ExpectGoldenForm("records/dup-command-filled.txt", filled);

    ZOA_DupCommand read(nullptr);
    ASSERT_EQ(read.Deserialize(&filled), 1);
    ZOA_ConfigObj again("Command");
    ASSERT_EQ(read.Serialize(&again), 1);
    EXPECT_EQ(norv::test::ConfigFormText(again), norv::test::ConfigFormText(filled));
}

TEST(DupCommandTest, LongSaveReportFileComesBackWhole) {
    // One slash and 4094 letters make 4095 characters, or 4096 bytes with the closing zero.
    const std::string path = "/" + std::string(4094, 'r');
    ZOA_DupCommand source(nullptr);
    source.SetName("long");
    source.SetSaveReport(1);
    source.SetSaveReportFile(path.c_str());
    // Makes sure that the setter itself kept the whole path; otherwise a failure further down
    // could be blamed on the stored form.
    ASSERT_EQ(std::string(source.GetSaveReportFile()).size(), 4095u);
    ZOA_ConfigObj form("Command");
    ASSERT_EQ(source.Serialize(&form), 1);
    ZOA_DupCommand copy(nullptr);
    ASSERT_EQ(copy.Deserialize(&form), 1);
    EXPECT_EQ(copy.GetSaveReportFile(), path);

    norv::test::TempDir dir;
    ZOA_DupCommand imported(nullptr);
    // The same path through the XML profile, which has its own writer and reader.
    ASSERT_EQ(ImportProfileText(imported, dir, ExportProfile(source, dir)), 1);
    EXPECT_EQ(imported.GetSaveReportFile(), path);
}

TEST(DupCommandTest, CloneThatCannotBeFilledGivesNothing) {
    ZOA_DupCommand source(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillRichCommand(source));
    ZOA_DupAction* action = nullptr;
    // Id 2 is the hard link action, which FillRichCommand gives a single select rule on size.
    ASSERT_EQ(source.GetAction(2, &action), 1);
    ZOA_SearchRule* rule = nullptr;
    ASSERT_EQ(action->GetSelectRules()->GetRuleList()->GetHeadItem(&rule), 1);
    rule->SetRuleType(999); // written, but no reader knows it
    norv::ReportCapture capture;
    // Clone must give null here and not a command that is only partly filled.
    EXPECT_EQ(source.Clone(), nullptr);
}

TEST(DupCommandTest, ActionListReadingAndIds) {
    ZOA_DupCommand source(nullptr);
    ZOA_DupAction* a = nullptr;
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(source.AddAction(&a), 1);
    // Leaves 0, 1 and 5, a gap in the ids. This tells an id counter that goes on from the highest
    // id apart from one that goes by the number of actions.
    for (uint32_t id : {2u, 3u, 4u})
        ASSERT_EQ(source.DeleteAction(id), 1);
    ZOA_ConfigObj form("Command");
    ASSERT_EQ(source.Serialize(&form), 1);

    ZOA_DupCommand copy(nullptr);
    ASSERT_EQ(copy.Deserialize(&form), 1);
    std::vector<uint32_t> ids;
    for (ZOA_ListItem<ZOA_DupAction*>& item : *copy.GetActionList())
        ids.push_back(item.GetId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 5}));
    ASSERT_EQ(copy.AddAction(&a), 1);
    // Highest id read plus one. Counting the three actions would have given 3, and later 5 a
    // second time.
    EXPECT_EQ(a->GetActionId(), 6u);

    // Unknown ids change nothing.
    norv::ReportCapture capture;
    EXPECT_EQ(copy.DeleteAction(3), 0);
    EXPECT_TRUE(capture.Contains("Invalid action id - 3", ZOA_LEVEL_ERROR));
    a = nullptr;
    EXPECT_EQ(copy.GetAction(3, &a), 0);
    EXPECT_EQ(a, nullptr);
    // The three actions read and the one added since; the failed delete and lookup changed
    // nothing.
    EXPECT_EQ(copy.GetActionList()->Count(), 4u);

    // Without "ActionList": no actions. With an action that cannot be read: failure, the actions
    // read before it stay.
    ZOA_ConfigObj* list = nullptr;
    ASSERT_EQ(form.GetField("ActionList", &list), 1);
    // Goes in after the three good actions, followed by one more that could be read, to show where
    // reading stops.
    ZOA_ConfigObj* bad = list->AddConfigObj("9");
    ZOA_ConfigObj* rules = bad->AddConfigObj("SelectRules");
    ZOA_ConfigObj* inner = rules->AddConfigObj("Rules")->AddConfigObj("0");
    inner->AddField("RuleType", uint32_t(999));
    ZOA_ConfigObj* more = list->AddConfigObj("10");
    more->AddField("ActionId", uint32_t(10));
    EXPECT_EQ(copy.Deserialize(&form), 0);
    // The four actions held before are dropped first, then 0, 1 and 5 are read. The bad one ends
    // the reading, so action 10 is not reached.
    EXPECT_EQ(copy.GetActionList()->Count(), 3u);
    form.DeleteField("ActionList");
    ASSERT_EQ(copy.Deserialize(&form), 1);
    EXPECT_EQ(copy.GetActionList()->Count(), 0u);
    // The form still carries mode 0, which is named SELECT. The static overload names a number
    // directly, and 2, which is no known mode, gives "INV".
    EXPECT_STREQ(copy.GetActionsModeName(), "SELECT");
    EXPECT_STREQ(ZOA_DupCommand::GetActionsModeName(1), "EXECUTE");
    EXPECT_STREQ(ZOA_DupCommand::GetActionsModeName(2), "INV");
}

TEST(DupCommandTest, PerformanceModesAndNameTables) {
    ZOA_DupCommand c(nullptr);
    // Each row gives a mode and the file and block delays it must set. Mode 7 is unknown: the
    // number is kept as it is, but both delays go to 0, also when they were 50 and 20 from the row
    // before.
    const struct { uint32_t mode, file, block; } cases[] = {{0, 0, 0}, {1, 5, 1}, {2, 50, 20}, {7, 0, 0}};
    for (const auto& m : cases) {
        c.SetPerfMode(m.mode);
        EXPECT_EQ(c.GetPerfMode(), m.mode);
        EXPECT_EQ(c.GetFileDelay(), m.file) << m.mode;
        EXPECT_EQ(c.GetBlockDelay(), m.block) << m.mode;
    }
}

TEST(DupCommandTest, InputsAndTheirAnalysis) {
    ZOA_DupCommand c(nullptr);
    ASSERT_EQ(c.AddInputDir("/data"), 1);
    // Adding a directory twice counts as success but leaves a single entry, so callers need not
    // look for it first.
    ASSERT_EQ(c.AddInputDir("/data"), 1);
    EXPECT_EQ(c.GetInputs()->Count(), 1u);
    ASSERT_EQ(c.AddInput(1, "/file"), 1);
    ASSERT_EQ(c.AddInputDir("/file"), 1); // present only as a file input
    // The type is part of what makes an input unique: /file is held once as a file and once as a
    // directory, and /data once.
    EXPECT_EQ(c.GetInputs()->Count(), 3u);
    EXPECT_EQ(c.IncludesNetworkLocations(), 0);

    // SetInputDirs uses only the names. The types 1 and 7 become 0, the second /a is dropped, and
    // the inputs added above are replaced.
    ZOA_List<uint32_t> list;
    list.AddItemToTail(1, "/a");
    list.AddItemToTail(7, "/b");
    list.AddItemToTail(0, "/a");
    ASSERT_EQ(c.SetInputDirs(&list), 1);
    EXPECT_EQ(InputsOf(c), (std::vector<std::pair<uint32_t, std::string>>{{0, "/a"}, {0, "/b"}}));

    // Shares in all three forms, disks, directories and files.
    norv::test::TempDir dir;
    ZOA_DupCommand mixed(nullptr);
    // Expected split: the first four are shares, "/" is a disk and the temporary directory a
    // directory. The file below is counted by its type, 1. In C++ source four backslashes stand
    // for two, so the fourth path is a bare double backslash.
    for (const char* path :
         {"\\\\srv\\a", "//srv/b", "smb://user@other:445/c", "\\\\", "/", dir.path().c_str()})
        mixed.AddInput(0, path);
    mixed.AddInput(1, "/etc/hostname");
    EXPECT_EQ(mixed.IncludesNetworkLocations(), 1);
    ZOA_ConfigObj servers("Servers");
    uint32_t shares = 0, disks = 0, dirs = 0, files = 0;
    ASSERT_EQ(mixed.AnalyzeCommandInputs(&servers, &shares, &disks, &dirs, &files), 1);
    EXPECT_EQ(shares, 4u);
    EXPECT_EQ(disks, 1u);
    EXPECT_EQ(dirs, 1u);
    EXPECT_EQ(files, 1u);
    char count[16] = "";
    // Both srv paths count for one server, whether written with backslashes or slashes. From the
    // smb address only the host is used as the key, without user and port.
    ASSERT_EQ(servers.GetField("srv", count, sizeof count), 1);
    EXPECT_STREQ(count, "2");
    ASSERT_EQ(servers.GetField("other", count, sizeof count), 1);
    EXPECT_STREQ(count, "1");
    // Two servers for four shares: the bare double backslash counts as a share but names no
    // server.
    EXPECT_EQ(servers.GetFieldCount(), 2u);

    ZOA_DupCommand empty(nullptr);
    // A marker: a command without inputs is refused, and the caller's counters must stay as they
    // are.
    shares = 77;
    EXPECT_EQ(empty.AnalyzeCommandInputs(&servers, &shares, &disks, &dirs, &files), 0);
    EXPECT_EQ(shares, 77u);
    ZOA_DupCommand invalid(nullptr);
    // A valid share ahead of the invalid type. The server list stays empty all the same, so a
    // failed analysis must not hand out what it had gathered up to then.
    invalid.AddInput(0, "//srv/x");
    invalid.AddInput(3, "/x");
    norv::ReportCapture capture;
    ZOA_ConfigObj untouched("Servers");
    EXPECT_EQ(invalid.AnalyzeCommandInputs(&untouched, &shares, &disks, &dirs, &files), 0);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupCommand::AnalyzeCommandInputs: invalid input type - 3", ZOA_LEVEL_ERROR));
    EXPECT_EQ(untouched.GetFieldCount(), 0u);
    EXPECT_EQ(shares, 77u);
}

TEST(DupCommandTest, GuessedNames) {
    norv::test::TempDir dir;
    // Neither path is created on disk; the type given with each input decides whether it counts as
    // a directory or a file.
    const std::string a = dir / "a", b = dir / "b";
    // The rules these cases fix: a disk next to a directory is not mentioned, but a disk next to a
    // share gives the general name. Two shares on one server give the server in capitals, a single
    // share gives its path, and shares on different servers give their number. A share without a
    // server or an unknown type also falls back to the general name.
    const struct {
        std::vector<std::pair<uint32_t, std::string>> inputs;
        const char* name;
    } cases[] = {
        {{}, "Search Duplicate Files"},
        {{{0, a}, {0, b}}, "Search 2 Directories"},
        {{{0, a}}, "Search 1 Directory"},
        {{{0, a}, {1, b}}, "Search 1 Directory, 1 File"},
        {{{1, a}, {1, b}}, "Search 2 Files"},
        {{{0, a}, {0, "/"}}, "Search 1 Directory"},
        {{{0, "/"}}, "Search 1 Disk"},
        {{{0, "/"}, {0, "//srv/x"}}, "Search Duplicate Files"},
        {{{0, "\\\\srv\\a"}, {0, "//srv/b"}}, "Search SRV"},
        {{{0, "smb://Box/share"}}, "Search Share smb://Box/share"},
        {{{0, "\\\\srv\\a"}, {0, "\\\\other\\b"}}, "Search 2 Shares"},
        {{{0, "\\\\"}}, "Search Duplicate Files"},
        {{{0, a}, {5, b}}, "Search Duplicate Files"},
    };
    for (const auto& c : cases) {
        ZOA_DupCommand command(nullptr);
        for (const auto& input : c.inputs)
            command.AddInput(input.first, input.second.c_str());
        norv::ReportCapture capture;
        char name[ZOA_MAX_NAME];
        // Success also for the general name, so the return value does not tell whether a fitting
        // name was found.
        ASSERT_EQ(command.GuessCommandName(name, sizeof name), 1);
        EXPECT_STREQ(name, c.name);
    }
    ZOA_DupCommand command(nullptr);
    command.AddInput(0, a.c_str());
    // Room for seven characters and the closing zero: "Search 1 Directory" is cut to "Search " and
    // the call still succeeds.
    char small[8];
    ASSERT_EQ(command.GuessCommandName(small, sizeof small), 1);
    EXPECT_STREQ(small, "Search ");
}

TEST(DupCommandTest, UpdateScanTaskDataStartsTheFiguresOfARun) {
    ZOA_DupCommand c(nullptr);
    // Values other than 0, so that the reset by UpdateScanTaskData can be seen.
    c.SetTotalFiles(3);
    c.SetTotalSpace(4);
    c.SetDupFiles(5);
    c.SetDiskSpace(6);
    ASSERT_EQ(c.UpdateScanTaskData(12), 1);
    EXPECT_EQ(c.GetLastTaskId(), 12u);
    // The figures are unsigned, so one that was not reset cannot be cancelled out by a negative
    // one.
    EXPECT_EQ(c.GetTotalFiles() + c.GetTotalSpace() + c.GetDupFiles() + c.GetDiskSpace(), 0u);
    // Only the lengths are checked because the values come from the clock: ten characters for a
    // date like 2024/03/05 and eight for a time like 09:05:00.
    EXPECT_EQ(std::string(c.GetLastSearchDate()).size(), 10u);
    EXPECT_EQ(std::string(c.GetLastSearchTime()).size(), 8u);
}

TEST(DupCommandTest, RichCommandSurvivesTheXmlProfile) {
    norv::test::TempDir dir;
    ZOA_DupCommand source(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillRichCommand(source));
    const std::string xml = ExportProfile(source, dir);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the XML declaration.
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    // The five characters with a meaning in XML are escaped in the attribute, the apostrophe above
    // all, since it encloses the value. The UTF-8 letters go through unchanged.
    EXPECT_NE(xml.find("<duplicates name='Profile A&amp;B &lt;c&gt; &apos;d&apos; &quot;e&quot; Größe ✓'>"),
              std::string::npos)
        << xml;
    // The flags are written in decimal: 0x40 becomes 64. The subject is the text of the element.
    EXPECT_NE(xml.find("\t<send-report-options format='6' flags='64'>Weekly &quot;dups&quot;"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("\t<actions mode='EXECUTE'>"), std::string::npos);
    EXPECT_EQ(xml.find("Password"), std::string::npos);

    ZOA_DupCommand copy(nullptr);
    ASSERT_EQ(ImportProfileText(copy, dir, xml), 1);
    EXPECT_STREQ(copy.GetName(), source.GetName());
    // A file input comes back as a directory input with the same path.
    std::vector<std::pair<uint32_t, std::string>> inputs = InputsOf(source);
    // Inputs are written as directory entries, so the expected list gets type 0 throughout while
    // its paths and order stay.
    for (auto& input : inputs)
        input.first = 0;
    EXPECT_EQ(InputsOf(copy), inputs);
    EXPECT_EQ(copy.GetSignatureType(), 7u);
    EXPECT_EQ(copy.GetMaxDupFileSet(), 1234u);
    EXPECT_EQ(copy.GetMaxDisplaySet(), 567u);
    EXPECT_EQ(copy.GetShowUsers(), 1);
    EXPECT_EQ(copy.GetPerfMode(), 2u);
    // The delays follow from the speed that the profile names, as they do from SetPerfMode.
    EXPECT_EQ(copy.GetFileDelay(), 50u);
    EXPECT_EQ(copy.GetBlockDelay(), 20u);
    EXPECT_EQ(copy.GetStreamCount(), 4u);
    EXPECT_EQ(copy.GetDirScanThreads(), 5u);
    EXPECT_EQ(copy.GetDirScanMode(), 3u);
    EXPECT_STREQ(copy.GetHostName(), source.GetHostName());
    EXPECT_STREQ(copy.GetShortcut(), "Ctrl+7");
    EXPECT_EQ(copy.GetSaveReport(), 1);
    EXPECT_EQ(copy.GetSaveReportFormat(), 2u);
    EXPECT_EQ(copy.GetSaveReportMode(), 5u);
    EXPECT_STREQ(copy.GetSaveReportFile(), source.GetSaveReportFile());
    EXPECT_EQ(copy.GetSendReport(), 1);
    EXPECT_EQ(copy.GetSendReportFormat(), 0u);
    EXPECT_EQ(copy.GetSendReportMode(), 1u);
    EXPECT_STREQ(copy.GetSendReportAddress(), source.GetSendReportAddress());
    EXPECT_EQ(FormBytes(copy.GetSearchRules()), FormBytes(source.GetSearchRules()));
    // Imported excludes join the defaults.
    for (ZOA_Field* f = source.GetExcludeDirs()->GetHead(); f; f = f->GetNext())
        EXPECT_TRUE(copy.GetExcludeDirs()->IsFieldExists(f->GetName())) << f->GetName();
    // The profile holds the word EXECUTE, which the reader turns back into 1.
    EXPECT_EQ(copy.GetActionsMode(), 1u);
    ExpectSameActions(source, copy);
    // What the profile does not carry: the title, the e-mail options, the run figures.
    EXPECT_STREQ(copy.GetReportTitle(), "Duplicate Files Report");
    EXPECT_STREQ(copy.GetSendReportOptions()->GetSubject(), "");
    EXPECT_EQ(copy.GetSendReportOptions()->GetFormat(), 9u);
    EXPECT_EQ(copy.GetDeleteCommandAfterFinish(), 0);
    EXPECT_EQ(copy.GetLastReportId(), ZOA_NO_ID);
}

TEST(DupCommandTest, ProfileWithoutOptionalElementsTakesTheDefaults) {
    norv::test::TempDir dir;
    ZOA_DupCommand c(nullptr);
    // Starts from a filled command, not a new one, so a setting that the import does not put back
    // to its default shows up with its old value.
    ASSERT_NO_FATAL_FAILURE(FillRichCommand(c));
    // The children of directories may have different names, here d and dir; both are read as
    // inputs. A save-report or send-report element switches the report on by being there, and
    // missing attributes give format 6 and mode 0.
    ASSERT_EQ(ImportProfileText(c, dir,
                                "<duplicates name='Minimal'><directories><d>/x</d><dir>/y</dir>"
                                "</directories><save-report>/r</save-report><send-report/></duplicates>"),
              1);
    ZOA_DupCommand fresh(nullptr);
    EXPECT_STREQ(c.GetName(), "Minimal");
    EXPECT_EQ(InputsOf(c), (std::vector<std::pair<uint32_t, std::string>>{{0, "/x"}, {0, "/y"}}));
    EXPECT_EQ(c.GetSignatureType(), 0u);
    EXPECT_EQ(c.GetMaxDupFileSet(), 10000u);
    EXPECT_EQ(c.GetMaxDisplaySet(), 10000u);
    EXPECT_EQ(c.GetPerfMode(), 0u);
    EXPECT_EQ(c.GetFileDelay(), 0u);
    EXPECT_EQ(c.GetStreamCount(), 1u);
    EXPECT_STREQ(c.GetShortcut(), "");
    EXPECT_STREQ(c.GetReportTitle(), "Duplicate Files Report");
    EXPECT_STREQ(c.GetHostName(), "AUTO-SELECT");
    EXPECT_EQ(c.GetShowUsers(), 0);
    EXPECT_EQ(c.GetDirScanThreads(), 2u);
    EXPECT_EQ(c.GetDirScanMode(), 0u);
    EXPECT_EQ(c.GetSaveReport(), 1);
    EXPECT_EQ(c.GetSaveReportFormat(), 6u);
    EXPECT_EQ(c.GetSaveReportMode(), 0u);
    EXPECT_STREQ(c.GetSaveReportFile(), "/r");
    EXPECT_EQ(c.GetSendReport(), 1);
    EXPECT_EQ(c.GetSendReportFormat(), 6u);
    EXPECT_STREQ(c.GetSendReportAddress(), "");
    EXPECT_EQ(c.GetSearchRules()->GetRuleCount(), 0u);
    EXPECT_EQ(c.GetActionList()->Count(), 0u);
    EXPECT_EQ(c.GetActionsMode(), 0u);
    // The two directories that FillRichCommand excluded are gone: the import puts back the default
    // excludes and adds those of the profile, of which there are none.
    EXPECT_EQ(FormBytes(c.GetExcludeDirs()), FormBytes(fresh.GetExcludeDirs()));

    // A second import into the same command. An empty directories element is enough for a valid
    // profile, and LOW stands for mode 2 with its delays of 50 and 20.
    ASSERT_EQ(ImportProfileText(c, dir,
                                "<duplicates name='n'><directories/><speed>LOW</speed><report-title>T &amp; "
                                "U</report-title><show-users>yes</show-users><scanners mode='4'>7</scanners>"
                                "</duplicates>"),
              1);
    EXPECT_EQ(c.GetPerfMode(), 2u);
    EXPECT_EQ(c.GetFileDelay(), 50u);
    EXPECT_EQ(c.GetBlockDelay(), 20u);
    // The reader accepts a title and resolves the escape.
    EXPECT_STREQ(c.GetReportTitle(), "T & U");
    EXPECT_EQ(c.GetShowUsers(), 1);
    EXPECT_EQ(c.GetDirScanThreads(), 7u);
    EXPECT_EQ(c.GetDirScanMode(), 4u);
    // The first profile had switched the saving on; without the element it goes off again.
    EXPECT_EQ(c.GetSaveReport(), 0);
}

TEST(DupCommandTest, ProfileElementsWrittenOnlyWhenSet) {
    norv::test::TempDir dir;
    ZOA_DupCommand c(nullptr);
    c.SetName("plain");
    // Needed for the check on "<exclude>" below, because a new command has the system directories
    // in its list.
    c.GetExcludeDirs()->Clear();
    const std::string xml = ExportProfile(c, dir);
    // Entries without a closing bracket also match the element with attributes and longer names
    // with the same start, such as send-report-options.
    for (const char* absent :
         {"<shortcut>", "<save-report", "<send-report", "<rules", "<exclude>", "<actions"})
        EXPECT_EQ(xml.find(absent), std::string::npos) << absent;
    // These elements are written even when they hold defaults or nothing. For directories this
    // matters, since the reader refuses a profile without that element.
    EXPECT_NE(xml.find("\t<directories>\n\t</directories>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("\t<speed>FULL</speed>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("\t<scanners mode='0'>2</scanners>\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("\t<show-users>no</show-users>\n"), std::string::npos) << xml;
}

TEST(DupCommandTest, ProfileReaderMessages) {
    norv::test::TempDir dir;
    // The first two cases fail on the wrong root name and on missing directories. The third lacks
    // the profile name and is refused silently, as are an unknown and a missing actions mode.
    const struct {
        const char* xml;
        const char* message; // null: refused without a message
    } cases[] = {
        {"<duplicate name='x'><directories/></duplicate>", "Invalid profile XML file."},
        {"<duplicates name='x'/>", "Invalid profile XML file."},
        {"<duplicates><directories/></duplicates>", nullptr},
        {"<duplicates name='x'><directories/><actions mode='SELECT'><rule/></actions></duplicates>",
         "Invalid element 'RULE' in dup actions list"},
        {"<duplicates name='x'><directories/><actions mode='MAYBE'/></duplicates>", nullptr},
        {"<duplicates name='x'><directories/><actions/></duplicates>", nullptr},
        {"<duplicates name='x'><directories/><signature>SHA3</signature></duplicates>",
         "Invalid SIGNATURE value in profile XML file."},
        {"<duplicates name='x'><directories/><rules logic='SOMETIMES'/></duplicates>", nullptr},
        {"<duplicates name='x'><directories/><actions mode='SELECT'><action/></actions></duplicates>",
         "Duplicates action ORIGINAL section is missing"},
    };
    for (const auto& c : cases) {
        // A new command for each case, so nothing read from an earlier profile can influence the
        // result.
        ZOA_DupCommand command(nullptr);
        norv::ReportCapture capture;
        EXPECT_EQ(ImportProfileText(command, dir, c.xml), 0) << c.xml;
        if (c.message) {
            // The case with an unknown rule logic has no expected message, but it is kept out of
            // the check for silence, so a message there does not fail the test.
            EXPECT_TRUE(capture.Contains(c.message, ZOA_LEVEL_ERROR)) << c.xml;
        } else if (std::string(c.xml).find("<rules") == std::string::npos) {
            // The text after the check is put together only when the check fails, that is when
            // there is at least one message, so taking the first line is valid.
            EXPECT_EQ(capture.Count(), 0u) << c.xml << ": " << capture.Lines()[0].text;
        }
    }
    ZOA_DupCommand command(nullptr);
    norv::ReportCapture capture;
    const std::string missing = dir / "missing.xml";
    EXPECT_EQ(command.ImportXml(nullptr, missing.c_str()), 0);
    EXPECT_TRUE(capture.Contains("Error loading XML command file - " + missing, ZOA_LEVEL_ERROR));
    capture.Clear();
    // The root element is never closed. This gives the same load error as a missing file, not the
    // message about an invalid profile.
    EXPECT_EQ(ImportProfileText(command, dir, "<duplicates name='x'>"), 0);
    EXPECT_TRUE(capture.Contains("Error loading XML command file - ", ZOA_LEVEL_ERROR));
}

TEST(DupCommandTest, ExportToADirectoryThatDoesNotExistFails) {
    norv::test::TempDir dir;
    ZOA_DupCommand c(nullptr);
    c.SetName("x");
    norv::ReportCapture capture;
    // The export does not create missing directories; it fails and returns 0.
    EXPECT_EQ(c.ExportXml(nullptr, (dir / "no/such/dir/p.xml").c_str()), 0);
}

} // namespace dupcommand_test
