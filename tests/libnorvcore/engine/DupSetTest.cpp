/*
 * Exercises a duplicate set on its own, without a search behind it: file ids, sorting, the choice
 * of an original and of selected files, action texts, and the set's two stored forms. The
 * selection tests fill a set from a short table, run one operation and compare the whole list as
 * one string, so order, original and selection are checked together. Directory ids in the files
 * mean something only through a path table, which the location and action tests fill first. The
 * storage tests write a set and read it into another one, then feed hand-written lines of older
 * layouts and damaged input to the reader.
 */
#include "ZOA_ConfigObj.h"
#include "ZOA_DupSet.h"
#include "ZOA_Report.h"
#include "ZOA_StringStor.h"
#include "ZOA_Time.h"
#include "ZUM_PathHash.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

// A set of files (directory id, modification time, name) in list order.
struct DupSetFileEntry {
    // Key into the path table that the test passes to location operations; both sides must use the
    // same number.
    uint32_t dir;
    uint64_t mtime;
    const char* name;
};

// Files are added without an id, so a fresh set numbers them 0, 1, 2 in list order and tests can
// refer to a file by its position. A failed assertion here leaves only this helper, and the
// calling test runs on with a partly filled set.
void fillDupSet(ZOA_DupSet* set, const std::vector<DupSetFileEntry>& files) {
    for (const DupSetFileEntry& entry : files) {
        ZOA_DupFile* file = nullptr;
        ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
        file->SetDirId(entry.dir);
        file->SetModificationDate(entry.mtime);
        file->SetName(entry.name);
    }
}

// "name:selected" of each file in list order, the original marked with '*'.
std::string describeDupSet(const ZOA_DupSet& set) {
    std::string text;
    for (const ZOA_ListItem<ZOA_DupFile*>& item : *set.GetFileList()) {
        const ZOA_DupFile* file = item.GetData();
        if (!text.empty()) text += ' ';
        text += file->GetName() ? file->GetName() : "";
        // The mark follows the name directly: '*' for the original, '+' for selected, '-' for not
        // selected. The original is tested first, so its own selection state never shows in the
        // text.
        text += file == set.GetOriginalFile() ? "*" : (file->IsSelected() ? "+" : "-");
    }
    return text;
}

TEST(DupSet, FileIdsAndSort) {
    ZOA_DupSet set;
    ZOA_DupFile* file = nullptr;
    for (uint32_t expected : {0u, 1u, 2u}) {
        ASSERT_TRUE(set.AddFile(ZOA_NO_ID, &file));
        EXPECT_EQ(file->GetFileId(), expected);
    }
    ZOA_DupSet other;
    // An explicit id moves the counter past itself: after 7 the next automatic id is 8. The
    // explicit 3 further down leaves the counter alone, so the automatic id after it is 9.
    ASSERT_TRUE(other.AddFile(7, &file));
    EXPECT_EQ(file->GetFileId(), 7u);
    ASSERT_TRUE(other.AddFile(ZOA_NO_ID, &file));
    EXPECT_EQ(file->GetFileId(), 8u);
    ASSERT_TRUE(other.AddFile(3, &file)); // below the next free id: the next id stays
    ASSERT_TRUE(other.AddFile(ZOA_NO_ID, &file));
    EXPECT_EQ(file->GetFileId(), 9u);
    EXPECT_TRUE(other.GetFile(3, &file));
    // The ids in use are 7, 8, 3 and 9, so 4 falls in a gap and must not be found.
    EXPECT_FALSE(other.GetFile(4, &file));

    // One file: the sort changes nothing, the selection makes it the original with nothing selected.
    ZOA_DupSet single;
    fillDupSet(&single, {{0, 5, "only"}});
    EXPECT_TRUE(single.SortFiles(1));
    EXPECT_TRUE(single.SelectOldestDuplicates());
    EXPECT_EQ(describeDupSet(single), "only*");
    EXPECT_EQ(single.GetSelectedFileCount(), 0u);

    // Clearing also restarts the numbering: the set had used ids 0 to 2, and the next file gets 0
    // again.
    set.ClearAll();
    EXPECT_EQ(set.GetFileCount(), 0u);
    EXPECT_EQ(set.GetOriginalFile(), nullptr);
    ASSERT_TRUE(set.AddFile(ZOA_NO_ID, &file));
    EXPECT_EQ(file->GetFileId(), 0u);
}

TEST(DupSet, SelectionOperations) {
    // Ids 0, 1 and 2 are the directory ids of the files a, b and c below, so each file lies in a
    // directory of its own.
    ZUM_PathHash paths;
    ASSERT_TRUE(paths.AddPath(0, "/srv/Archive/2023"));
    ASSERT_TRUE(paths.AddPath(1, "/home/ana/docs"));
    ASSERT_TRUE(paths.AddPath(2, "/home/bob"));

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // set and the path table come in as arguments.
        int (*run)(ZOA_DupSet*, const ZUM_PathHash*);
        int result;
        const char* after;
    };
    // With times a=30, b=10, c=20, selecting the newest sorts upwards and keeps b as the original,
    // while selecting the oldest sorts downwards and keeps a. The location operations leave the
    // list order alone. Selecting duplicates by location makes the first file outside the
    // directory the original and selects the files inside; if no file is outside, nothing could be
    // kept, so the result is 0 and nothing is marked.
    const Case cases[] = {
        {"init", [](ZOA_DupSet* s, const ZUM_PathHash*) { return s->Init(nullptr, nullptr); }, 1, "b* c- a-"},
        {"newest", [](ZOA_DupSet* s, const ZUM_PathHash*) { return s->SelectNewestDuplicates(); }, 1,
         "b* c+ a+"},
        {"oldest", [](ZOA_DupSet* s, const ZUM_PathHash*) { return s->SelectOldestDuplicates(); }, 1,
         "a* c+ b+"},
        {"original in Archive",
         [](ZOA_DupSet* s, const ZUM_PathHash* p) { return s->SelectOriginalByLocation(p, "Archive"); }, 1,
         "a* b+ c+"},
        // Another case is another directory: selecting by it must not mark the files of this one.
        {"original in archive (another directory)",
         [](ZOA_DupSet* s, const ZUM_PathHash* p) { return s->SelectOriginalByLocation(p, "archive"); }, 0,
         "a- b- c-"},
        {"original nowhere",
         [](ZOA_DupSet* s, const ZUM_PathHash* p) { return s->SelectOriginalByLocation(p, "/opt"); }, 0,
         "a- b- c-"},
        {"duplicates under /home",
         [](ZOA_DupSet* s, const ZUM_PathHash* p) { return s->SelectDuplicatesByLocation(p, "/home"); }, 1,
         "a* b+ c+"},
        {"duplicates under /HOME: no file there, every one stays",
         [](ZOA_DupSet* s, const ZUM_PathHash* p) { return s->SelectDuplicatesByLocation(p, "/HOME"); }, 1,
         "a* b- c-"},
        {"duplicates under /home/ana: the second outside stays",
         [](ZOA_DupSet* s, const ZUM_PathHash* p) { return s->SelectDuplicatesByLocation(p, "/home/ana"); },
         1, "a* b+ c-"},
        {"every file inside",
         [](ZOA_DupSet* s, const ZUM_PathHash* p) { return s->SelectDuplicatesByLocation(p, "/"); }, 0,
         "a- b- c-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh set, because an operation may reorder the list and change the
        // marks that the next case would start from.
        ZOA_DupSet set;
        // Modification times 30, 10, 20 in list order.
        fillDupSet(&set, {{0, 30, "a"}, {1, 10, "b"}, {2, 20, "c"}});
        EXPECT_EQ(c.run(&set, &paths), c.result);
        EXPECT_EQ(describeDupSet(set), c.after);
    }

    ZOA_DupSet set;
    // The extension is compared without regard to case, so "txt" finds "a.TXT". A leading dot
    // starts no extension, and an empty extension matches nothing, not even the file that has
    // none.
    fillDupSet(&set, {{0, 30, "a.TXT"}, {1, 10, "noext"}, {2, 20, ".hidden"}});
    EXPECT_TRUE(set.FindDuplicatesByExtension("txt"));
    EXPECT_FALSE(set.FindDuplicatesByExtension("hidden"));
    EXPECT_FALSE(set.FindDuplicatesByExtension(""));
    EXPECT_TRUE(set.FindDuplicatesByFileName("NOEXT"));
    EXPECT_FALSE(set.FindDuplicatesByFileName("noext2"));
    // Finding by location ignores case, unlike the selecting operations above, where "archive" and
    // "Archive" are different directories.
    EXPECT_TRUE(set.FindDuplicatesByLocation(&paths, "ANA", 0));
    // No file is selected and there is no original yet. With 1 as the last argument the same
    // directory gives no match, although it did with 0.
    EXPECT_FALSE(set.FindDuplicatesByLocation(&paths, "ANA", 1));
    set.SelectNewestDuplicates(); // the file under /home/ana is the original now
    EXPECT_FALSE(set.FindDuplicatesByLocation(&paths, "ana", 1));
    // The file in /home/bob is a selected duplicate by now, so it matches with 1, while the
    // original under /home/ana does not.
    EXPECT_TRUE(set.FindDuplicatesByLocation(&paths, "bob", 1));
    // Two of the three files count as selected, since the original is left out even when
    // everything is selected.
    set.SelectAll();
    EXPECT_EQ(set.GetSelectedFileCount(), 2u);
    set.UnselectAll();
    EXPECT_EQ(set.GetSelectedFileCount(), 0u);
}

TEST(DupSet, ActionTexts) {
    ZUM_PathHash paths;
    ASSERT_TRUE(paths.AddPath(4, "/data/photos"));
    struct Case {
        uint32_t type;
        bool original;
        const char* text;
        const char* icon;
    };
    // Types 1 and 6 name the original's full path and drop the "To:" part when the set has no
    // original. Types 3 and 5 show the action value, which is set for every case but must not
    // appear in the other texts. Both unassigned numbers, 9 and 0xFFFFFFFF, read as "None".
    const Case cases[] = {
        {1, true, "Shortcut To: /data/photos/img 1.jpg", ":/images/link_16px.png"},
        {1, false, "Shortcut", ":/images/link_16px.png"},
        {2, true, "Delete", ":/images/file_delete_16px.png"},
        {3, true, "Move To: D:\\Backup", ":/images/file_move_16px.png"},
        {4, true, "Compress", ":/images/gzip_file_16px.png"},
        {5, true, "Compress and Move To: D:\\Backup", ":/images/gzip_move_16px.png"},
        {6, true, "Hard Link To: /data/photos/img 1.jpg", ":/images/hard_link_16px.png"},
        {6, false, "Hard Link", ":/images/hard_link_16px.png"},
        {0xFFFFFFFFu, true, "None", ":/images/ask_16px.png"},
        {9, true, "None", ":/images/ask_16px.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZOA_DupSet set;
        fillDupSet(&set, {{4, 1, "img 1.jpg"}, {4, 2, "img 2.jpg"}});
        // Init makes the older file the original, here "img 1.jpg" with time 1, and directory id 4
        // supplies the "/data/photos" in front of it.
        if (c.original) set.Init(nullptr, nullptr);
        set.SetActionType(c.type);
        set.SetActionValue("D:\\Backup");
        char text[ZOA_MAX_PATH];
        EXPECT_EQ(set.BuildActionTypeDescr(&paths, text, sizeof text), 1);
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(set.GetActionTypeIcon(), c.icon);
    }
    // The buffer's capacity bounds the text.
    ZOA_DupSet set;
    set.SetActionType(3);
    set.SetActionValue("/a/very/long/target");
    // Twelve bytes hold the eleven characters of "Move To: /a" and the terminating zero, so the
    // text is cut but still terminated.
    char small[12];
    set.BuildActionTypeDescr(&paths, small, sizeof small);
    EXPECT_STREQ(small, "Move To: /a");
}

// Names that a line-oriented form could lose or split.
const char* const kDupSetHardNames[] = {
    "plain.txt",
    "with spaces .txt",
    "  two leading blanks",
    "line\nbreak",
    "tab\there",
    "quotes \"'`",
    "latin1 \xE9\xFF\xFE",
    "esc \x1B"
    "e and \r cr",
    "100% sure",
};

TEST(DupSet, TextFormRoundTrip) {
    TempDir dir;
    ZOA_DupSet set;
    set.SetSetId(42);
    set.SetFileSize(4096);
    set.SetSignature("0123ABCD");
    set.SetActionType(3);
    set.SetActionValue("  /backup/with space");
    uint32_t n = 0;
    for (const char* name : kDupSetHardNames) {
        ZOA_DupFile* file = nullptr;
        ASSERT_TRUE(set.AddFile(ZOA_NO_ID, &file));
        ASSERT_TRUE(file->SetName(name));
        file->SetCreationDate(1000 + n);
        // The times rise with n, so sorting by time keeps the list order and file 0 becomes the
        // original.
        file->SetModificationDate(133000000000000000ull + n);
        // Values at the very top of the 64-bit range show that no digit is lost and no sign creeps
        // in on the way through text.
        file->SetAccessDate(UINT64_MAX - n);
        file->SetUserId(n % 3);
        file->SetDirId(7 + n);
        file->SetAttributes(0x80 + n);
        file->SetSelected(n % 2);
        ++n;
    }
    set.Init(nullptr, nullptr);
    set.SetDiskSpace(n * 4096ull);

    ZOA_StringStor out;
    uint32_t error = 0;
    ASSERT_TRUE(out.Create((dir / "set.txt").c_str(), &error));
    ASSERT_TRUE(set.Serialize(&out, nullptr));
    // The file must be closed before it is read back, so that everything written has reached it.
    ASSERT_TRUE(out.Close(&error));
    // Every name is on its own line: nothing split it.
    const std::string text = ReadFile(dir / "set.txt");
    // One line for the set, one for the file count and one per file: nine names give 11 line ends.
    // A line break inside a name that was written as it is would raise the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(2 + n));
    // The fields are set id, file size, signature, original's file id, action type and action
    // value. One blank separates the last two, and the other two blanks belong to the value, which
    // runs to the end of the line.
    EXPECT_EQ(text.substr(0, text.find('\n')), "42 4096 0123ABCD 0 3   /backup/with space");

    ZOA_StringStor in;
    ASSERT_TRUE(in.Open((dir / "set.txt").c_str(), &error));
    ZOA_DupSet back;
    ASSERT_TRUE(back.Deserialize(&in, nullptr, "4.0"));
    EXPECT_EQ(back.GetSetId(), 42u);
    EXPECT_EQ(back.GetFileSize(), 4096u);
    // The set's line carries no disk space; the reader gets it as file count times file size, 9 *
    // 4096 = 36864.
    EXPECT_EQ(back.GetDiskSpace(), n * 4096ull);
    EXPECT_STREQ(back.GetSignature(), "0123ABCD");
    EXPECT_EQ(back.GetActionType(), 3u);
    EXPECT_STREQ(back.GetActionValue(), "  /backup/with space");
    // The counts must agree before the loop below, which steps through both lists at once and
    // would otherwise run past the end of the shorter one.
    ASSERT_EQ(back.GetFileCount(), n);
    ASSERT_NE(back.GetOriginalFile(), nullptr);
    EXPECT_EQ(back.GetOriginalFile()->GetFileId(), set.GetOriginalFile()->GetFileId());
    auto a = set.GetFileList()->begin();
    for (const ZOA_ListItem<ZOA_DupFile*>& item : *back.GetFileList()) {
        const ZOA_DupFile* x = (*a).GetData();
        const ZOA_DupFile* y = item.GetData();
        EXPECT_STREQ(y->GetName(), x->GetName());
        EXPECT_EQ(y->GetFileId(), x->GetFileId());
        EXPECT_EQ(item.GetId(), x->GetFileId());
        EXPECT_EQ(y->IsSelected(), x->IsSelected());
        EXPECT_EQ(y->GetCreationDate(), x->GetCreationDate());
        EXPECT_EQ(y->GetModificationDate(), x->GetModificationDate());
        EXPECT_EQ(y->GetAccessDate(), x->GetAccessDate());
        EXPECT_EQ(y->GetUserId(), x->GetUserId());
        EXPECT_EQ(y->GetDirId(), x->GetDirId());
        EXPECT_EQ(y->GetAttributes(), x->GetAttributes());
        // The size is not part of a file's line; it comes from the set's line.
        EXPECT_EQ(y->GetFileSize(), 4096u);
        ++a;
    }
}

// Reads one set from lines written in a given version.
int readDupSetLines(const std::vector<std::string>& lines, const char* version, ZOA_DupSet* set) {
    TempDir dir;
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n"; // files of the Windows form end their lines with CR LF
    WriteFile(dir / "lines.txt", text);
    ZOA_StringStor in;
    uint32_t error = 0;
    // A file that cannot be opened gives -1 rather than 0, so it cannot pass for the refusal that
    // the damage cases expect.
    if (!in.Open((dir / "lines.txt").c_str(), &error)) return -1;
    return set->Deserialize(&in, nullptr, version);
}

TEST(DupSet, OlderLayoutsAndDamage) {
    // The same set is read into again for each layout, so every successful read must also replace
    // what the one before left behind.
    ZOA_DupSet set;
    // 3.0: no signature; times as 64-bit numbers; no original; an empty action value.
    ASSERT_EQ(
        readDupSetLines({"5 10 4294967295 4294967295 ", "2", "0 0 1 2 3 4 5 32 a b", "1 7 1 2 3 4 5 32 c"},
                        "3.0", &set),
        1);
    EXPECT_EQ(set.GetSetId(), 5u);
    EXPECT_STREQ(set.GetSignature(), "");
    // 4294967295 in the original's place means that there is none.
    EXPECT_EQ(set.GetOriginalFile(), nullptr);
    EXPECT_EQ(set.GetActionType(), 0xFFFFFFFFu);
    EXPECT_STREQ(set.GetActionValue(), "");
    EXPECT_EQ(set.GetSelectedFileCount(), 1u); // any number but 0 selects
    ZOA_DupFile* file = nullptr;
    ASSERT_TRUE(set.GetFile(0, &file));
    // The name is the rest of the line after the attributes, so its blanks need no quoting.
    EXPECT_STREQ(file->GetName(), "a b");
    EXPECT_EQ(file->GetAttributes(), 32u);
    // Two files of 10 bytes.
    EXPECT_EQ(set.GetDiskSpace(), 20u);

    // 2.0: times as year month day hour minute second.
    ASSERT_EQ(readDupSetLines({"1 10 1 2 /move/to", "2",
                               "0 0 2003 7 15 9 5 0 2003 7 15 9 5 0 2003 7 15 9 5 0 1 2 33 x",
                               "1 1 2003 7 15 9 5 0 2003 7 16 9 5 0 2003 7 15 9 5 0 1 2 33 y"},
                              "2.0", &set),
              1);
    ASSERT_TRUE(set.GetFile(0, &file));
    EXPECT_EQ(file->GetModificationDate(), ZOA_CalcAbsTimeEx(2003, 7, 15, 9, 5, 0));
    EXPECT_EQ(file->GetAttributes(), 33u);
    ASSERT_NE(set.GetOriginalFile(), nullptr);
    EXPECT_EQ(set.GetOriginalFile()->GetFileId(), 1u);
    EXPECT_STREQ(set.GetActionValue(), "/move/to");

    // 1.0: as 2.0 without attributes.
    ASSERT_EQ(readDupSetLines({"1 10 0 2 ", "2", "0 0 2003 7 15 9 5 0 2003 7 15 9 5 0 2003 7 15 9 5 0 1 2 x",
                               "1 1 2003 7 15 9 5 0 2003 7 16 9 5 0 2003 7 15 9 5 0 1 2 y"},
                              "1.0", &set),
              1);
    ASSERT_TRUE(set.GetFile(1, &file));
    // This layout has no attributes field, so the value falls back to 0 and the name follows two
    // numbers earlier layouts share with later ones.
    EXPECT_EQ(file->GetAttributes(), 0u);
    EXPECT_STREQ(file->GetName(), "y");

    // 4.0 with an empty signature: the fields after it keep their places.
    ASSERT_EQ(readDupSetLines({"9 10  1 2 ", "2", "0 0 1 2 3 4 5 32 a", "1 0 1 2 3 4 5 32 b"}, "4.0", &set),
              1);
    // Two blanks in a row enclose the empty signature. If they were taken as one separator, 1
    // would become the signature and the original and action type would each move by one field.
    EXPECT_STREQ(set.GetSignature(), "");
    EXPECT_EQ(set.GetOriginalFile()->GetFileId(), 1u);
    EXPECT_EQ(set.GetActionType(), 2u);

    norv::ReportCapture capture;
    struct Bad {
        const char* what;
        std::vector<std::string> lines;
        const char* version;
    };
    // Each entry spoils one thing. 4294967296 is one more than 32 bits can hold, and the huge file
    // count must end in a refusal when the lines run out. The all-ones file id is refused because
    // that value stands for "no original".
    const Bad bad[] = {
        {"unknown version", {"1 10 AB 0 2 ", "2", "0 0 1 2 3 4 5 32 a", "1 0 1 2 3 4 5 32 b"}, "5.0"},
        {"no version", {"1 10 AB 0 2 ", "0"}, ""},
        {"cut in a set", {"1 10 AB 0 2 ", "3", "0 0 1 2 3 4 5 32 a"}, "4.0"},
        {"count larger than the file", {"1 10 AB 0 2 ", "4294967295", "0 0 1 2 3 4 5 32 a"}, "4.0"},
        {"negative number", {"1 -10 AB 0 2 ", "0"}, "4.0"},
        {"number too large", {"4294967296 10 AB 0 2 ", "0"}, "4.0"},
        {"missing field", {"1 10 AB 0", "0"}, "4.0"},
        {"file line short", {"1 10 AB 0 2 ", "1", "0 0 1 2 3 4"}, "4.0"},
        {"all-ones file id", {"1 10 AB 0 2 ", "1", "4294967295 0 1 2 3 4 5 32 a"}, "4.0"},
        {"no lines", {}, "4.0"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        ZOA_DupSet damaged;
        // Exactly 0 is expected, the reader's own refusal, and not the -1 of a file that did not
        // open.
        EXPECT_EQ(readDupSetLines(b.lines, b.version, &damaged), 0);
    }
    EXPECT_TRUE(capture.Contains("unknown report version - 5.0", 5));
}

TEST(DupSet, ConfigObjectForm) {
    ZOA_DupSet set;
    set.SetSetId(3);
    set.SetFileSize(77);
    set.SetSignature("FF00");
    set.SetActionType(5);
    set.SetActionValue("/target dir");
    // Two files share a name, and the third name holds a line break and an equals sign, which a
    // form built on names and values could confuse.
    fillDupSet(&set, {{1, 20, "same name"}, {2, 10, "same name"}, {3, 30, "x\n=y"}});
    set.SelectNewestDuplicates();
    set.SetDiskSpace(3 * 77);
    ZOA_ConfigObj object("3");
    ASSERT_TRUE(set.Serialize(&object));
    ZOA_ConfigObj* list = nullptr;
    ASSERT_TRUE(object.GetField("FileList", &list));
    // The file names serve as field names in this list, so it has to accept duplicates instead of
    // overwriting the first.
    EXPECT_EQ(list->GetFieldCount(), 3u); // two fields of one name are two files

    // Through the binary codec, as the transfer form travels.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(object.Serialize(bytes));
    ZOA_ConfigObj decoded;
    ASSERT_TRUE(decoded.Deserialize(bytes.data(), bytes.size()));
    ZOA_DupSet back;
    ASSERT_TRUE(back.Deserialize(&decoded));
    EXPECT_EQ(back.GetSetId(), 3u);
    EXPECT_STREQ(back.GetSignature(), "FF00");
    EXPECT_STREQ(back.GetActionValue(), "/target dir");
    // 3 files * 77 bytes.
    EXPECT_EQ(back.GetDiskSpace(), 231u);
    EXPECT_EQ(describeDupSet(back), describeDupSet(set));
    // The description alone cannot tell the two files called "same name" apart by id, so the
    // original's id is compared as well.
    EXPECT_EQ(back.GetOriginalFile()->GetFileId(), set.GetOriginalFile()->GetFileId());

    // No original: 0xFFFFFFFF; a missing "OrgFile" reads as none too.
    ZOA_DupSet none;
    fillDupSet(&none, {{1, 1, "a"}, {1, 2, "b"}});
    ZOA_ConfigObj noneObject("n");
    ASSERT_TRUE(none.Serialize(&noneObject));
    uint32_t org = 0;
    ASSERT_TRUE(noneObject.GetField("OrgFile", &org));
    EXPECT_EQ(org, 0xFFFFFFFFu);
    noneObject.DeleteField("OrgFile");
    // This set still holds an original from the read above, so the new read must clear it.
    ASSERT_TRUE(back.Deserialize(&noneObject));
    EXPECT_EQ(back.GetOriginalFile(), nullptr);

    norv::ReportCapture capture;
    noneObject.DeleteField("FileList");
    EXPECT_FALSE(back.Deserialize(&noneObject));
    EXPECT_TRUE(capture.Contains("ZOA_DupSet::Deserialize: cannot get dup file list config object", 5));
    ZOA_ConfigObj shortValue("s");
    // The name is the field's name and the numbers are its value; this value ends before all of a
    // file's numbers are given, so the whole set is refused.
    shortValue.AddConfigObj("FileList")->AddField("a", "0 0 1 2 3 4");
    EXPECT_FALSE(back.Deserialize(&shortValue));
}

} // namespace
