/*
 * Checks that a duplicate report comes back unchanged after being written and read, both as a
 * line-based file and as the ZOA_ConfigObj tree used for transfer, and that malformed input is
 * refused with a specific message. The tests build a report in memory, save it to a temporary
 * directory and load it into a second object for comparison. For damaged input they split a saved
 * file into lines, replace some, join them again and load the result. A ReportCapture has to exist
 * before the call whose messages are checked, and is cleared between cases. Older layouts are read
 * from stored data files instead.
 */
#include "DupReportTestData.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zoa/text/ZOA_Time.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using norv::test::DataDir;
using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

// Lines of a file, without their ends.
std::vector<std::string> dupFileLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty last entry, because start then equals the size: "a\n\nb\n"
    // gives "a", "" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline is still kept; start then ends up one past the size, which
        // stops the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Undoes dupFileLines for text that ends in a newline. Text that lacked one gains it, and an empty
// list gives an empty file.
std::string dupFileJoin(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(DupReportFile, RoundTripAndGolden) {
    TempDir dir;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    norv::test::FillDupReport(&report, 12);
    const std::string path = dir / "report 1.kvr";
    norv::test::DupReportProgress progress;
    uint32_t error = 0;
    ASSERT_TRUE(report.Save(path.c_str(), &progress, &error));
    EXPECT_TRUE(report.IsSaved());
    // After the save, the processed count has to match a fresh count over the files the report
    // holds.
    EXPECT_EQ(report.GetProcessedFiles(), report.CalcCurrentDupFileCount());

    // The golden file fixes the 4.0 layout byte for byte.
    const std::string golden = DataDir() + "/reports/golden-4.0.kvr";
    // Setting NORV_UPDATE_GOLDEN, even to an empty value, overwrites the golden file with the new
    // output, so the comparison below then holds the output against itself. Use it just for an
    // intended change of layout.
    if (std::getenv("NORV_UPDATE_GOLDEN")) WriteFile(golden, ReadFile(path));
    EXPECT_EQ(ReadFile(path), ReadFile(golden));

    ZOA_DupReport back(nullptr, nullptr, nullptr);
    // Reads the golden file rather than the one just saved, so the reader is tested against stored
    // bytes even if writer and reader were changed together.
    ASSERT_TRUE(back.Load(golden.c_str(), &progress, 1, &error));
    EXPECT_TRUE(back.IsLoaded());
    // Saved and loaded are separate states: a load sets the one and leaves the other unset.
    EXPECT_FALSE(back.IsSaved());
    EXPECT_STREQ(back.GetStoredVersion(), "4.0");
    norv::test::ExpectSameDupHeader(report, back);
    norv::test::ExpectSameDupOwnersAndPaths(report, back);
    norv::test::ExpectSameDupSets(report, back, true, true);
    EXPECT_STREQ(back.GetResults()->GetHead()->GetValue(), "2024/03/05"); // "Results" rebuilt

    // Header only: state and owners, no sets and no paths; still loaded, with "Results".
    ZOA_DupReport header(nullptr, nullptr, nullptr);
    // The third argument chooses how much is read: 1 above brought in the sets and paths, 0 leaves
    // them out. The progress object may be null.
    ASSERT_TRUE(header.Load(path.c_str(), nullptr, 0, &error));
    norv::test::ExpectSameDupHeader(report, header);
    EXPECT_EQ(header.GetUserList()->Count(), 3u);
    EXPECT_EQ(header.GetDupSetCount(), 0u);
    EXPECT_EQ(header.GetPathHash()->GetPathCount(), 0u);
    EXPECT_TRUE(header.IsLoaded());
    EXPECT_EQ(header.GetResults()->GetFieldCount(), 13u);
}

TEST(DupReportFile, EmptyReportAndLongComment) {
    TempDir dir;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // The comment is long, starts with a space and holds a newline. In a line-based file a raw
    // newline would split the value, and a reader that trims would lose the space.
    std::string comment(4095, 'c');
    comment[0] = ' ';
    comment[100] = '\n';
    report.SetComment(comment.c_str());
    uint32_t error = 0;
    ASSERT_TRUE(report.Save((dir / "empty.kvr").c_str(), nullptr, &error));
    const auto lines = dupFileLines(ReadFile(dir / "empty.kvr"));
    // An empty report still writes its count, so it can be told from a file that was cut off
    // before the sets.
    EXPECT_EQ(lines.back(), "0"); // the set count
    ZOA_DupReport back(nullptr, nullptr, nullptr);
    ASSERT_TRUE(back.Load((dir / "empty.kvr").c_str(), nullptr, 1, &error));
    EXPECT_EQ(back.GetDupSetCount(), 0u);
    EXPECT_EQ(std::string(back.GetComment()), comment); // whole, as stored
}

TEST(DupReportFile, ErrorTexts) {
    TempDir dir;
    norv::ReportCapture capture;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    uint32_t error = 0;
    // A failed load leaves the object usable: the same report is saved successfully further down.
    EXPECT_FALSE(report.Load((dir / "missing.kvr").c_str(), nullptr, 1, &error));
    EXPECT_EQ(error, 2u); // ENOENT
    EXPECT_TRUE(capture.Contains("ZOA_DupReport::Load: Cannot open (ERR:2) report file - " + dir.path(), 5));
    EXPECT_FALSE(report.Save((dir / "no/such/dir/r.kvr").c_str(), nullptr, &error));
    // The expected text stops before the number, so the test does not depend on which error code a
    // missing parent directory gives.
    EXPECT_TRUE(capture.Contains("ZOA_DupReport::Save: Cannot create (ERR:", 5));

    ASSERT_TRUE(report.Save((dir / "ok.kvr").c_str(), nullptr, &error));
    auto lines = dupFileLines(ReadFile(dir / "ok.kvr"));
    // The loop below overwrites the file type by position. Should the header gain a line before
    // it, this check fails first and shows why.
    ASSERT_EQ(lines[2], "i FileType=201");
    // The first entry gives a wrong type, the second removes the field altogether; both must end
    // in the same message.
    for (const char* type : {"i FileType=202", "s Other=1"}) {
        // Without clearing, the message of the previous round would satisfy the check of this one.
        capture.Clear();
        lines[2] = type;
        WriteFile(dir / "bad.kvr", dupFileJoin(lines));
        EXPECT_FALSE(report.Load((dir / "bad.kvr").c_str(), nullptr, 1, &error));
        EXPECT_TRUE(capture.Contains("Unable to load results file (Invalid File Type).", 5)) << type;
    }
    capture.Clear();
    // Here no header is present at all, and the missing file type is again what gets reported.
    WriteFile(dir / "text.kvr", "just some text\n");
    EXPECT_FALSE(report.Load((dir / "text.kvr").c_str(), nullptr, 1, &error));
    EXPECT_TRUE(capture.Contains("Unable to load results file (Invalid File Type).", 5));
}

// Each entry replaces the lines from `from` (counted from the end when negative) up to the end
// of the file with `tail`; the result must be refused with the message.
struct DupDamage {
    // Names the case in the failure output through SCOPED_TRACE.
    const char* what;
    int from; // first line replaced, from the end when negative
    // An empty tail just makes the file shorter, as in the case without a set count.
    std::vector<std::string> tail;
    const char* message;
};

TEST(DupReportFile, DamagedFilesAreRefused) {
    TempDir dir;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // One owner and two directories, with ids 0 and 1 for the latter. The set lines below may
    // refer to these, which is why owner 5 and directory 9 are unknown.
    report.GetUserList()->AddUser("Unknown");
    report.GetPathHash()->AddPath(0, "/a");
    report.GetPathHash()->AddPath(1, "/b");
    uint32_t error = 0;
    ASSERT_TRUE(report.Save((dir / "base.kvr").c_str(), nullptr, &error));
    const auto base = dupFileLines(ReadFile(dir / "base.kvr"));
    // The cases cut the file just before this line, so it has to be the set count and nothing may
    // follow it.
    ASSERT_EQ(base.back(), "0");
    // A set is a descriptor that starts with the set id, a file count, and one line per file. In a
    // file line the first number is the file id, the sixth the owner id and the seventh the
    // directory id.
    const std::string goodSet[] = {"0 10 AB 0 2 ", "2", "0 0 1 2 3 0 0 32 a", "1 1 1 2 3 0 1 32 b"};

    // Each case replaces the final "0" of the base file. The two counts of 4294967295 are refused
    // when the lines run out, as their messages show. The id cases change a single number in an
    // otherwise good set, so that no other check can be the one that refuses it.
    const DupDamage cases[] = {
        {"cut in the middle of a set",
         -1,
         {"1", goodSet[0], goodSet[1], goodSet[2]},
         "duplicate set is cut short"},
        {"set count larger than the file",
         -1,
         {"4294967295", goodSet[0], goodSet[1], goodSet[2], goodSet[3]},
         "cannot read duplicate set descriptor"},
        {"file count larger than the file",
         -1,
         {"1", goodSet[0], "4294967295", goodSet[2]},
         "duplicate set is cut short"},
        {"set count not a number", -1, {"1x"}, "invalid set count"},
        {"directory id not in the path table",
         -1,
         {"1", goodSet[0], "2", goodSet[2], "1 1 1 2 3 0 9 32 b"},
         "directory id is not in the path table"},
        {"owner id not in the user list",
         -1,
         {"1", goodSet[0], "2", goodSet[2], "1 1 1 2 3 5 1 32 b"},
         "owner id is not in the user list"},
        {"set of one file", -1, {"1", goodSet[0], "1", goodSet[2]}, "fewer than two files"},
        {"set of no file", -1, {"1", goodSet[0], "0"}, "fewer than two files"},
        {"file id twice",
         -1,
         {"1", goodSet[0], "2", goodSet[2], "0 1 1 2 3 0 1 32 b"},
         "file id appears twice"},
        {"set id twice",
         -1,
         {"2", goodSet[0], goodSet[1], goodSet[2], goodSet[3], goodSet[0], goodSet[1], goodSet[2],
          goodSet[3]},
         "duplicate set id - 0"},
        {"all-ones set id",
         -1,
         {"1", "4294967295 10 AB 0 2 ", goodSet[1], goodSet[2], goodSet[3]},
         "invalid set id"},
        {"no set count", -1, {}, "cannot read set list descriptor string"},
    };
    norv::ReportCapture capture;
    for (const DupDamage& c : cases) {
        SCOPED_TRACE(c.what);
        capture.Clear();
        // With from at -1 the range stops before the last line, so the set count is dropped and
        // the tail takes its place.
        std::vector<std::string> lines(base.begin(), base.end() + c.from);
        lines.insert(lines.end(), c.tail.begin(), c.tail.end());
        WriteFile(dir / "damaged.kvr", dupFileJoin(lines));
        // A new report for each case keeps the result free of anything an earlier load left
        // behind.
        ZOA_DupReport back(nullptr, nullptr, nullptr);
        EXPECT_FALSE(back.Load((dir / "damaged.kvr").c_str(), nullptr, 1, &error));
        // Bad content gives ZOA_ERR_FILE_IO, whereas a file that cannot be opened gives the
        // system's error number, as the 2 in ErrorTexts shows.
        EXPECT_EQ(error, ZOA_ERR_FILE_IO);
        EXPECT_TRUE(capture.Contains(c.message, 5));
        EXPECT_TRUE(capture.Contains("Error results file - ", 5));
    }

    // The good set itself reads, with versions told apart by the state's "Version".
    std::vector<std::string> lines(base.begin(), base.end() - 1);
    lines.insert(lines.end(), {"1", goodSet[0], goodSet[1], goodSet[2], goodSet[3]});
    WriteFile(dir / "good.kvr", dupFileJoin(lines));
    ZOA_DupReport back(nullptr, nullptr, nullptr);
    ASSERT_TRUE(back.Load((dir / "good.kvr").c_str(), nullptr, 1, &error));
    EXPECT_EQ(back.GetSelectedFiles(), 1u); // recounted from the files
    // The line is compared whole. If saving wrote another version here, nothing would be replaced
    // and the refusal expected below would not come.
    for (auto& line : lines)
        if (line == "s Version=4.0") line = "s Version=5.0";
    // Takes off the five lines of the good set, its count included, and restores the "0". The file
    // then differs from the base in its version alone, and would pass for a valid empty report if
    // the version went unchecked.
    lines.resize(lines.size() - 5);
    lines.push_back("0");
    WriteFile(dir / "v5.kvr", dupFileJoin(lines));
    capture.Clear();
    EXPECT_FALSE(back.Load((dir / "v5.kvr").c_str(), nullptr, 1, &error)); // never an empty success
    EXPECT_TRUE(capture.Contains("unknown report version - 5.0", 5));
}

TEST(DupReportFile, OlderVersions) {
    // Report files whose sets are in the 3.0, 2.0 and 1.0 layouts.
    struct Case {
        const char* file;
        // Expected modification date of file 1 in set 7.
        uint64_t mtime1;
        uint32_t attributes;
    };
    // For 3.0 the expected time is a raw 64-bit value; for the older two it is calculated from 15
    // July 2003, 09:05. A 1.0 report has to give attributes of 0 where the later layouts give 32.
    const Case cases[] = {
        {"report-3.0.kvr", 133000000000000000ull, 32},
        {"report-2.0.kvr", ZOA_CalcAbsTimeEx(2003, 7, 15, 9, 5, 0), 32},
        {"report-1.0.kvr", ZOA_CalcAbsTimeEx(2003, 7, 15, 9, 5, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        uint32_t error = 0;
        ASSERT_TRUE(report.Load((DataDir() + "/reports/" + c.file).c_str(), nullptr, 1, &error));
        // The three files must yield the same two sets, 7 and 9, so one list of checks serves them
        // and just the values in the case table vary.
        ASSERT_EQ(report.GetDupSetCount(), 2u);
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report.GetSetList()->GetItem(7, &set));
        EXPECT_STREQ(set->GetSignature(), "");
        EXPECT_EQ(set->GetFileSize(), 2048u);
        EXPECT_EQ(set->GetActionType(), 3u);
        EXPECT_STREQ(set->GetActionValue(), "/backup dir");
        ASSERT_NE(set->GetOriginalFile(), nullptr);
        EXPECT_EQ(set->GetOriginalFile()->GetFileId(), 1u);
        ZOA_DupFile* file = nullptr;
        ASSERT_TRUE(set->GetFile(1, &file));
        EXPECT_STREQ(file->GetName(), "old name.doc");
        EXPECT_EQ(file->GetModificationDate(), c.mtime1);
        EXPECT_EQ(file->GetAttributes(), c.attributes);
        EXPECT_EQ(file->GetDirId(), 1u);
        // Set 9 is the counterpart of set 7: its original file is null and its action type reads
        // as 0xFFFFFFFF, not 0.
        ASSERT_TRUE(report.GetSetList()->GetItem(9, &set));
        EXPECT_EQ(set->GetOriginalFile(), nullptr);
        EXPECT_EQ(set->GetActionType(), 0xFFFFFFFFu);
        EXPECT_EQ(report.GetSelectedFiles(), 1u);
    }
}

TEST(DupReportFile, TransferForm) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    norv::test::FillDupReport(&report, 9);
    ZOA_ConfigObj object("Report");
    ASSERT_TRUE(report.Save(&object, nullptr));
    // Names are collected in order, so a child that is added, missing or moved fails the
    // comparison.
    std::vector<std::string> children;
    for (const ZOA_Field* f = object.GetHead(); f; f = f->GetNext())
        children.push_back(f->GetName());
    EXPECT_EQ(children, (std::vector<std::string>{"State", "UserList", "PathHash", "SetList"}));

    // As the protocol sends it: the binary form.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(object.Serialize(bytes));
    ZOA_ConfigObj received;
    ASSERT_TRUE(received.Deserialize(bytes.data(), bytes.size()));
    ZOA_DupReport back(nullptr, nullptr, nullptr);
    norv::test::DupReportProgress progress;
    ASSERT_TRUE(back.Load(&received, &progress));
    EXPECT_TRUE(back.IsLoaded());
    norv::test::ExpectSameDupHeader(report, back);
    norv::test::ExpectSameDupOwnersAndPaths(report, back);
    norv::test::ExpectSameDupSets(report, back, true, true);
    EXPECT_EQ(back.GetProcessedFiles(), report.CalcCurrentDupFileCount());

    norv::ReportCapture capture;
    ZOA_ConfigObj* state = nullptr;
    ASSERT_TRUE(received.GetField("State", &state));
    // state points into received, so the change reaches the next load without being put back.
    state->DeleteField("FileType");
    state->AddField("FileType", 202);
    EXPECT_FALSE(back.Load(&received, nullptr));
    EXPECT_TRUE(
        capture.Contains("ZOA_DupReport::Load: Unable to parse report state object (Invalid File Type).", 5));
    received.DeleteField("State");
    EXPECT_FALSE(back.Load(&received, nullptr));
    EXPECT_TRUE(capture.Contains("ZOA_DupReport::Load: Unable to get report state object.", 5));

    // A set whose file lies in an unknown directory is refused here too.
    ZOA_ConfigObj damaged("Report");
    // A new object is needed because received has lost its "State" by now and would be refused for
    // that instead.
    ASSERT_TRUE(report.Save(&damaged, nullptr));
    ZOA_ConfigObj* paths = nullptr;
    ASSERT_TRUE(damaged.GetField("PathHash", &paths));
    // The "PathHash" child stays but is empty, so the directory ids of the files no longer have an
    // entry to refer to.
    paths->Clear();
    capture.Clear();
    EXPECT_FALSE(back.Load(&damaged, nullptr));
    EXPECT_TRUE(capture.Contains("directory id is not in the path table", 5));
}

} // namespace
