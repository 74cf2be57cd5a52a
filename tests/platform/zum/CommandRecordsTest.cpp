// The stored commands of the platform: the command base's name tables and input lists, the
// e-mail options, and the copy, delete and classify commands with their stored forms.
#include "support/GoldenForm.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/commands/ZOA_ClsCommand.h"
#include "zum/records/ZOA_EmailOptions.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/xml/ZOA_XmlExporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace commandrecords_test {

// Turns the list into pairs of type and path in list order, so one EXPECT_EQ checks content, order
// and count together. A null name becomes "(none)" because a std::string must not be built from a
// null pointer.
std::vector<std::pair<uint32_t, std::string>> InputItems(ZOA_List<uint32_t>* list) {
    std::vector<std::pair<uint32_t, std::string>> items;
    for (ZOA_ListItem<uint32_t>& item : *list)
        items.emplace_back(item.GetData(), item.GetName() ? item.GetName() : "(none)");
    return items;
}

// Writes the command into a configuration object and that object into text lines, so two commands
// can be compared by their whole stored form instead of getter by getter. The checks are EXPECT
// because ASSERT returns without a value and does not compile in a function that returns one.
std::vector<std::string> TextLines(ZUM_Command& command) {
    ZOA_ConfigObj form("Command");
    EXPECT_EQ(command.Serialize(&form), 1);
    std::vector<std::string> lines;
    norv::VectorLineSink sink(&lines);
    EXPECT_EQ(form.Serialize(sink), 1);
    return lines;
}

// Sets the part that the commands share through ZUM_Command. A failed ASSERT leaves only this
// function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well. The name holds
// markup characters and quotes to put the stored form's text handling to the test.
void FillBase(ZUM_Command& c) {
    c.SetId(31);
    c.SetName("Copy <photos> & 'more'");
    c.SetShortcut("Ctrl+9");
    c.SetDeleteCommandAfterFinish(1);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* rule = nullptr;
    // AddRule creates the rule inside the command's own list and hands it back through the
    // pointer; its operator and limit are set afterwards through that pointer.
    ASSERT_EQ(c.GetSearchRules()->AddRule(&factory, ZOA_RULE_KIND_SIZE, &rule), 1);
    rule->SetOperator(ZOA_RULE_OP_GT);
    ASSERT_EQ(rule->Init("3 MB"), 1);
    // The directory is the field's name and the value stays empty, which is why the clone test
    // looks it up with IsFieldExists.
    c.GetExcludeDirs()->AddField("/srv/skip", "");
}

TEST(CommandRecordsTest, NameTables) {
    // The table runs two entries past the last named mode: 3 and 4 must give "INV" instead of
    // reading beyond the names.
    const char* perf[] = {"FULL", "MEDIUM", "LOW", "INV", "INV"};
    for (uint32_t m = 0; m < 5; ++m)
        EXPECT_STREQ(ZUM_Command::GetPerfModeName(m), perf[m]) << m;
    const char* formats[] = {"HTML", "TEXT", "CSV", "KVR", "SQL", "XML", "PDF", "INV", "INV", "INV"};
    for (uint32_t f = 0; f < 10; ++f)
        EXPECT_STREQ(ZUM_Command::GetReportFormatName(f), formats[f]) << f;
    const char* process[] = {"CLASSIFY", "LINK",     "COPY",     "MOVE", "MOVE-AND-LINK", "EXECUTE", "DELETE",
                             "ZIP",      "ZIP-COPY", "ZIP-MOVE", "INV"};
    for (uint32_t m = 0; m < 11; ++m)
        EXPECT_STREQ(ZOA_ClsCommand::GetProcessModeName(m), process[m]) << m;
    // The largest uint32_t would pass an upper bound check as -1 if the index were compared as a
    // signed number.
    EXPECT_STREQ(ZOA_ClsCommand::GetProcessModeName(0xFFFFFFFFu), "INV");
    EXPECT_STREQ(ZUM_Command::GetPerfModeName(0xFFFFFFFFu), "INV");
}

TEST(CommandRecordsTest, PerformanceModesAndCopyFlags) {
    ZOA_CopyCommand copy(nullptr);
    ZOA_DelCommand del(nullptr);
    ZOA_ClsCommand cls(nullptr);
    // Copy and delete share one pair of delays, while classification has its own: mode 1 gives 5
    // and 1 for the former but 1 and 1 for the latter. Mode 3 has no name yet is stored as given.
    // It follows mode 2 on the same objects, so its zeros show that the old 50 and 20 are
    // overwritten, not left standing.
    const struct {
        uint32_t mode, copyFile, copyBlock, clsFile, clsBlock;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 5, 1, 1, 1}, {2, 50, 20, 50, 20}, {3, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        // The casts give both pointers one type; a braced list of different pointer types has no
        // common element type for the loop to deduce.
        for (ZUM_Command* command : {static_cast<ZUM_Command*>(&copy), static_cast<ZUM_Command*>(&del)}) {
            command->SetPerfMode(c.mode);
            EXPECT_EQ(command->GetPerfMode(), c.mode);
            EXPECT_EQ(command->GetFileDelay(), c.copyFile) << c.mode;
            EXPECT_EQ(command->GetBlockDelay(), c.copyBlock) << c.mode;
        }
        cls.SetPerfMode(c.mode);
        EXPECT_EQ(cls.GetFileDelay(), c.clsFile) << c.mode;
        EXPECT_EQ(cls.GetBlockDelay(), c.clsBlock) << c.mode;
    }

    // Verification is a bit inside the metadata mask, not a separate field: 0x2 with 0x80 added
    // reads 0x82, and switching it off leaves 0x2. The getter returns the bit itself, 128, so
    // callers must test for nonzero and not for 1.
    copy.SetCopyMetaData(0x2);
    copy.SetVerify(1);
    EXPECT_EQ(copy.GetVerify(), 128u);
    EXPECT_EQ(copy.GetCopyMetaData(), 0x82u);
    copy.SetVerify(0);
    EXPECT_EQ(copy.GetCopyMetaData(), 0x2u);
    // A switch argument counts only as zero or nonzero: 5 sets the single bit 0x40 and does not
    // store a 5.
    copy.SetShowProgress(5);
    copy.SetCompressedCopy(1);
    EXPECT_EQ(copy.GetShowProgress(), 0x40u);
    EXPECT_EQ(copy.IsCompressedCopy(), 0x400u);
    // The flags are added to those already set: 0x2, 0x40, 0x400 and 0x1000 together make 0x1442.
    copy.AddMetaDataFlags(0x1000);
    EXPECT_EQ(copy.GetCopyMetaData(), 0x1442u);
    // The first mask combines the progress, verify and compression bits, which need no
    // administrator. Of the single bits tried, 0x20, 0x8 and 0x2 do need one and 0x1 does not.
    const struct {
        uint32_t mask;
        int admin;
    } masks[] = {{0x4C0, 0}, {0x20, 1}, {0x8, 1}, {0x2, 1}, {0x1, 0}};
    for (const auto& m : masks) {
        copy.SetCopyMetaData(m.mask);
        EXPECT_EQ(copy.AreAdminPrivilegesRequired(), m.admin) << m.mask;
        // The mask is set on the embedded copy command and read through the classification
        // command, which has to answer from that same copy command.
        cls.GetCopyCommand()->SetCopyMetaData(m.mask);
        EXPECT_EQ(cls.AreAdminPrivilegesRequired(), m.admin) << m.mask;
        EXPECT_EQ(cls.GetCopyMetaData(), m.mask);
    }
}

TEST(CommandRecordsTest, InputsAreAppendedWithoutLookingForEqualOnes) {
    ZOA_CopyCommand copy(nullptr);
    ASSERT_EQ(copy.AddInputDir("/data"), 1);
    ASSERT_EQ(copy.AddInputDir("/data"), 1);
    // Type 0 counts as a directory and the other types used here as files, so 1 and the otherwise
    // unknown 7 give two files.
    copy.GetInputs()->AddItemToTail(1, "/file");
    copy.GetInputs()->AddItemToTail(7, "/other");
    uint32_t dirs = 0, files = 0;
    ASSERT_EQ(copy.GetInputCounts(&dirs, &files), 1);
    EXPECT_EQ(dirs, 2u);
    EXPECT_EQ(files, 2u);
    ZOA_DelCommand del(nullptr);
    ASSERT_EQ(del.AddInputDir("/x"), 1);
    ASSERT_EQ(del.AddInputDir("/x"), 1);
    // The counters still hold 2 and 2 from the copy command. Getting 2 and 0 shows that the call
    // sets them and does not add to them.
    ASSERT_EQ(del.GetInputCounts(&dirs, &files), 1);
    EXPECT_EQ(dirs, 2u);
    EXPECT_EQ(files, 0u);
    ZOA_ClsCommand cls(nullptr);
    // The same path may stand in the list as a file and as a directory; neither insertion replaces
    // the other.
    ASSERT_EQ(cls.AddInput(1, "/f"), 1);
    ASSERT_EQ(cls.AddInputDir("/f"), 1);
    EXPECT_EQ(cls.GetInputs()->Count(), 2u);
}

TEST(CommandRecordsTest, InputListHelpers) {
    ZOA_List<uint32_t> a, b;
    a.AddItemToTail(0, "/one");
    a.AddItemToTail(1, "/two \\ back");
    a.AddItemToTail(0, "//srv/share");
    // A match needs both the type and the exact path, with upper and lower case kept apart. A null
    // name is answered with 0.
    EXPECT_EQ(ZUM_Command::IsInputExists(&a, 1, "/two \\ back"), 1);
    EXPECT_EQ(ZUM_Command::IsInputExists(&a, 0, "/two \\ back"), 0);
    EXPECT_EQ(ZUM_Command::IsInputExists(&a, 0, "/ONE"), 0);
    EXPECT_EQ(ZUM_Command::IsInputExists(&a, 0, nullptr), 0);

    // The old entry shows that CopyInputs replaces the target's content; the comparison below
    // would fail if "/old" survived.
    b.AddItemToTail(5, "/old");
    ASSERT_EQ(ZUM_Command::CopyInputs(&a, &b), 1);
    EXPECT_EQ(InputItems(&b), InputItems(&a));
    // Unlike AddInputDir, AddInputs skips an input that is already there: three entries plus
    // "/one" and "/three" make four, with the new one last at position 3, counted from zero.
    ZOA_List<uint32_t> c;
    c.AddItemToTail(0, "/one");
    c.AddItemToTail(0, "/three");
    ASSERT_EQ(ZUM_Command::AddInputs(&c, &b), 1);
    EXPECT_EQ(b.Count(), 4u);
    EXPECT_STREQ(b.GetItemNameByPos(3), "/three");

    ZOA_ConfigObj form("Command");
    ASSERT_EQ(ZUM_Command::SerializeInputs(&form, &a), 1);
    ZOA_List<uint32_t> read;
    read.AddItemToTail(9, "/stale");
    ASSERT_EQ(ZUM_Command::DeserializeInputs(&form, &read), 1);
    EXPECT_EQ(InputItems(&read), InputItems(&a));
    // An object without an "Inputs" field is valid and means no inputs, so the call succeeds and
    // still clears what the list held.
    ZOA_ConfigObj none("Command");
    ASSERT_EQ(ZUM_Command::DeserializeInputs(&none, &read), 1);
    EXPECT_EQ(read.Count(), 0u);
    ZOA_ConfigObj* inputs = nullptr;
    ASSERT_EQ(form.GetField("Inputs", &inputs), 1);
    // In the stored list the field name is the type and the value is the path. The names tried are
    // no number, a negative one, 2^32, which is one more than uint32_t holds, and an empty one. A
    // valid entry comes first, so the count of zero shows that a failed read leaves no partial
    // list.
    for (const char* bad : {"x", "-1", "4294967296", ""}) {
        ZOA_ConfigObj broken("Command");
        ZOA_ConfigObj* list = broken.AddConfigObj("Inputs");
        list->AddField("0", "/fine");
        list->AddField(bad, "/bad");
        EXPECT_EQ(ZUM_Command::DeserializeInputs(&broken, &read), 0) << bad;
        EXPECT_EQ(read.Count(), 0u);
    }

    // Descriptions and signatures of the same inputs in another order.
    char text[ZOA_MAX_NAME], signature[ZOA_MAX_NAME], other[ZOA_MAX_NAME];
    // The description follows list order, whereas the signature must not depend on it but must
    // change when an input is added.
    ASSERT_EQ(ZUM_Command::BuildInputDescription(&a, 128, text, sizeof text), 1);
    EXPECT_STREQ(text, "/one, /two \\ back, //srv/share");
    ASSERT_EQ(ZUM_Command::BuildInputSignature(&a, signature, sizeof signature), 1);
    EXPECT_EQ(std::string(signature).size(), 64u);
    ZOA_List<uint32_t> reversed;
    reversed.AddItemToTail(0, "//srv/share");
    reversed.AddItemToTail(1, "/two \\ back");
    reversed.AddItemToTail(0, "/one");
    ASSERT_EQ(ZUM_Command::BuildInputSignature(&reversed, other, sizeof other), 1);
    EXPECT_STREQ(signature, other);
    reversed.AddItemToTail(0, "/four");
    ASSERT_EQ(ZUM_Command::BuildInputSignature(&reversed, other, sizeof other), 1);
    EXPECT_STRNE(signature, other);
    // With ten bytes the two calls behave differently. A cut signature would be useless for
    // comparing, so that call fails; the description is shortened to nine characters and the
    // terminator.
    char small[10];
    EXPECT_EQ(ZUM_Command::BuildInputSignature(&a, small, sizeof small), 0);
    ASSERT_EQ(ZUM_Command::BuildInputDescription(&a, 128, small, sizeof small), 1);
    EXPECT_STREQ(small, "/one, /tw");
}

TEST(CommandRecordsTest, EmailOptions) {
    ZOA_EmailOptions options(9, ZOA_EMAIL_REPORT_FORMATS, ZOA_EMAIL_ZIP_ATTACHMENT);
    options.SetSubject("Report <weekly> & 'x'");
    options.SetFlags(0x40);
    ZOA_ConfigObj form("x");
    // Reading must give format 9 and not this 2, so the options' own keys may not collide with the
    // prefix followed by "Format".
    form.AddField("SendReportFormat", uint32_t(2)); // a command's own key, not the options'
    ASSERT_EQ(options.Serialize(&form, "SendReport"), 1);
    EXPECT_TRUE(form.IsFieldExists("SendReportEmailSubject"));
    // Starting from zeros, the values found later can only come from the form. The supported masks
    // stay zero after reading and are filled only by SetContent.
    ZOA_EmailOptions read(0, 0, 0);
    ASSERT_EQ(read.Deserialize(&form, "SendReport"), 1);
    EXPECT_STREQ(read.GetSubject(), options.GetSubject());
    EXPECT_EQ(read.GetFormat(), 9u);
    EXPECT_EQ(read.GetFlags(), 0x40u);
    EXPECT_EQ(read.GetSupportedFormats(), 0u); // capabilities are not stored
    ASSERT_EQ(read.SetContent(&options), 1);
    EXPECT_EQ(read.GetSupportedFormats(), 615u);
    EXPECT_EQ(read.GetSupportedFlags(), 64u);

    ZOA_XmlExporter out(nullptr);
    ASSERT_EQ(out.AddEmailOptions(1, "send-report-options", &options), 1);
    EXPECT_NE(out.GetText().find(
                  "\t<send-report-options format='9' flags='64'>Report &lt;weekly&gt; &amp; &apos;x&apos;"
                  "</send-report-options>\n"),
              std::string::npos)
        << out.GetText();
    EXPECT_EQ(out.AddEmailOptions(1, nullptr, &options), 0);
}

TEST(CommandRecordsTest, EveryCommandSurvivesTheConfigurationObjectForm) {
    ZOA_CopyCommand copy(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillBase(copy));
    copy.SetMove(1);
    copy.SetMaxScanThreads(7);
    copy.SetStreamCount(3);
    copy.SetOverwriteMode(2);
    copy.SetNamingMode(4);
    copy.SetPerfMode(2);
    copy.SetCopyMetaData(0x4C2);
    copy.SetCopyMode(5);
    copy.SetVerifyMode(6);
    copy.SetRetryCount(8);
    copy.SetRetryDelay(9);
    copy.SetBufferSize(65536);
    copy.SetBufferAlignment(512);
    copy.SetDestDir("/srv/dest & <x>");
    copy.AddInputDir("/a");
    copy.GetInputs()->AddItemToTail(1, "/b");
    // The clone is a separate object that the caller ends with Destroy, so it is checked for null
    // before use.
    ZOA_CopyCommand* copyClone = copy.Clone();
    ASSERT_NE(copyClone, nullptr);
    EXPECT_EQ(TextLines(*copyClone), TextLines(copy));
    EXPECT_EQ(InputItems(copyClone->GetInputs()), InputItems(copy.GetInputs()));
    EXPECT_STREQ(copyClone->GetDestDir(), "/srv/dest & <x>");
    EXPECT_EQ(copyClone->GetBufferSize(), 65536u);
    copyClone->Destroy();

    ZOA_DelCommand del(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillBase(del));
    del.SetDeleteEmptyDirs(1);
    del.SetWipe(1);
    del.SetWipeMode(3);
    del.SetMaxScanThreads(4);
    del.SetDirScanMode(2);
    del.SetStreamCount(6);
    del.SetPerfMode(1);
    del.AddInputDir("/x");
    ZOA_DelCommand* delClone = del.Clone();
    ASSERT_NE(delClone, nullptr);
    EXPECT_EQ(TextLines(*delClone), TextLines(del));
    EXPECT_EQ(delClone->GetWipeMode(), 3u);
    EXPECT_STREQ(delClone->GetName(), "Copy <photos> & 'more'");
    EXPECT_EQ(delClone->GetSearchRules()->GetRuleCount(), 1u);
    EXPECT_TRUE(delClone->GetExcludeDirs()->IsFieldExists("/srv/skip"));
    delClone->Destroy();

    ZOA_ClsCommand cls(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillBase(cls));
    cls.SetProcessMode(9);
    cls.SetFilesPerClass(12);
    cls.SetLastTaskId(5);
    cls.SetLastReportId(6);
    cls.SetTotalFiles(7);
    // This is 2^40, beyond 32 bits.
    cls.SetTotalSpace(1ull << 40);
    cls.SetLastStartDate("2024/03/05");
    cls.SetLastStartTime("10:11:12");
    cls.SetSaveReport(1);
    // The path is 4095 characters long, one slash and 4094 letters; the size check on the clone
    // would reveal a shorter limit on the way.
    cls.SetSaveReportFile(("/" + std::string(4094, 's')).c_str());
    cls.SetSendReport(1);
    cls.SetSendReportAddress("ops@example.org");
    cls.GetSendReportOptions()->SetSubject("Classes");
    cls.SetActionValue("/srv/classes");
    cls.SetPluginName("images");
    cls.SetHostName("box");
    cls.AddInput(1, "/in");
    cls.GetCopyCommand()->SetDestDir("/copy/dest");
    cls.GetCopyCommand()->AddInputDir("/copy/in");
    cls.GetDelCommand()->SetWipe(1);
    ZOA_ClsCommand* clsClone = cls.Clone();
    ASSERT_NE(clsClone, nullptr);
    EXPECT_EQ(TextLines(*clsClone), TextLines(cls));
    // The forms compared above are equal although this id was 5 in the source, so it cannot be
    // part of the stored form.
    EXPECT_EQ(clsClone->GetLastTaskId(), ZOA_NO_ID); // run-time data
    EXPECT_EQ(clsClone->GetProcessMode(), 9u);
    EXPECT_STREQ(clsClone->GetProcessModeName(), "ZIP-MOVE");
    EXPECT_EQ(std::string(clsClone->GetSaveReportFile()).size(), 4095u);
    EXPECT_STREQ(clsClone->GetSendReportOptions()->GetSubject(), "Classes");
    EXPECT_STREQ(clsClone->GetCopyCommand()->GetDestDir(), "/copy/dest");
    EXPECT_EQ(clsClone->GetCopyCommand()->GetInputs()->Count(), 1u);
    EXPECT_EQ(clsClone->GetDelCommand()->GetWipe(), 1);
    clsClone->Destroy();

    // A command whose rules cannot be read back gives no copy.
    ZOA_SearchRule* rule = nullptr;
    ASSERT_EQ(copy.GetSearchRules()->GetRuleList()->GetHeadItem(&rule), 1);
    // This changes the rule inside the copy command itself, so any further use of that command
    // must come before it.
    rule->SetRuleType(999);
    norv::ReportCapture capture;
    EXPECT_EQ(copy.Clone(), nullptr);
}

// Gives every stored field of a classification command a value that no default has.
void FillEveryClsField(ZOA_ClsCommand& c) {
    // The numbers passed to the setters differ from one another, so two fields swapped while
    // writing or reading show up in the form. A newly stored field needs its own value here.
    c.SetProcessMode(3);
    c.SetDirScanThreads(5);
    c.SetDirScanMode(6);
    c.SetSortingMode(7);
    c.SetDscMode(8);
    c.SetReportLevels(9);
    c.SetFilesPerClass(10);
    c.SetStreamCount(11);
    // The mode must be set before the delays: SetPerfMode(2) writes 50 and 20 into them and would
    // wipe out the 12 and 13 below.
    c.SetPerfMode(2);
    c.SetFileDelay(12);
    c.SetBlockDelay(13);
    c.SetLastTaskId(14);
    c.SetLastReportId(15);
    c.SetTotalFiles(3000000016u);
    // Both halves of the number are in use; cut to 32 bits it would read 17.
    c.SetTotalSpace(0x1234567800000000ull + 17);
    c.SetLastStartDate("2024/03/18");
    c.SetLastStartTime("10:11:19");
    c.SetShowUsers(1020);
    c.SetSaveReport(1021);
    c.SetSaveReportFormat(22);
    c.SetSaveReportMode(23);
    c.SetSaveReportFile("/srv/report-24 & <x>.html");
    c.SetSendReport(1025);
    c.SetSendReportFormat(26);
    c.SetSendReportMode(27);
    c.SetSendReportAddress("ops-28@example.org");
    c.GetSendReportOptions()->SetSubject("Classes 29");
    c.SetReportHistory(30);
    c.SetExportLevels(31);
    c.SetExportPerLevel(32);
    c.SetReportTitle("Title 33");
    c.SetActionValue("/srv/action-34");
    c.SetPluginName("plugin-35");
    c.SetHostName("host-36");
    c.AddInput(1, "/in-37");
}

// The stored form byte for byte, field order and kinds included: a new command's defaults, and a
// command with every field filled. The filled form read back writes the same form again.
TEST(CommandRecordsTest, ClassificationCommandFormMatchesTheGoldenFiles) {
    ZOA_ClsCommand fresh(nullptr);
    ZOA_ConfigObj defaults("Command");
    ASSERT_EQ(fresh.Serialize(&defaults), 1);
    norv::test::ExpectGoldenForm("records/cls-command-defaults.txt", defaults);

    ZOA_ClsCommand cls(nullptr);
    ASSERT_NO_FATAL_FAILURE(FillBase(cls));
    FillEveryClsField(cls);
    ZOA_ConfigObj filled("Command");
    ASSERT_EQ(cls.Serialize(&filled), 1);
    norv::test::ExpectGoldenForm("records/cls-command-filled.txt", filled);

    // The golden file proves only the writing. A field that Deserialize skipped would keep its
    // default here, and since the filled values are no defaults, the second form would differ.
    ZOA_ClsCommand read(nullptr);
    ASSERT_EQ(read.Deserialize(&filled), 1);
    ZOA_ConfigObj again("Command");
    ASSERT_EQ(read.Serialize(&again), 1);
    EXPECT_EQ(norv::test::ConfigFormText(again), norv::test::ConfigFormText(filled));
}

} // namespace commandrecords_test
