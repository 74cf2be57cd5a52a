/*
 * Keeps one set of duplicate files, tracks which of them is the original and which are selected
 * for an action, and stores the set as text lines, as a configuration object or through an SQL
 * writer. The list owns the file records, while m_originalFile only points at one of them or is
 * null. Sorting decides the list order, and the selection methods then take an original from that
 * order and mark others. Both Deserialize methods clear the set, add files by their stored ids,
 * and finish in FinishRead, which turns the stored original id back into a pointer. The text form
 * has four layouts, told apart by the version string.
 */
#include "model/ZOA_DupSet.h"

#include "model/DupSetSqlWriter.h"
#include "model/ZOA_DupReport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/tables/TableStoreHelpers.h"
#include "zum/tables/ZUM_PathHash.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace norv {

namespace {

// A set's lines are most of a report file: their numbers are written without printf's parsing.
void dupLineNumber(std::string* line, uint64_t value) {
    // The separator goes in front of a number, and only when something precedes it, so 7 followed
    // by 2048 becomes "7 2048" with no blank at either end.
    if (!line->empty()) line->push_back(' ');
    AppendDecimal(*line, value);
}

void dupLineText(std::string* line, const char* text) {
    // The space is written even for empty text. An empty field in mid-line then shows as two
    // spaces in a row, which DupSetLineFields::Next reads back as an empty field, so the later
    // fields keep their places.
    line->push_back(' ');
    line->append(text ? text : "");
}

} // namespace

// The fields of one stored line, separated by single spaces; the last field of a line is the rest
// of it, taken after exactly one space so that a name keeps its leading blanks.
class DupSetLineFields {
public:
    // The parser only views the line, so the line's characters must stay alive and unchanged while
    // fields are being taken from it.
    explicit DupSetLineFields(std::string_view line) : m_rest(line) {}

    // The next field (up to the next space or the end); false at the end of the line.
    bool Next(std::string_view* field) {
        // m_done separates "nothing left" from "one empty field left". The line "5 " gives "5",
        // then an empty field, and only then false.
        if (m_done) return false;
        size_t space = m_rest.find(' ');
        if (space == std::string_view::npos) {
            *field = m_rest;
            m_rest = {};
            m_done = true;
        } else {
            *field = m_rest.substr(0, space);
            // Exactly one space is dropped. Any further blanks belong to the next field or to
            // Rest, which is how a name with leading blanks survives.
            m_rest.remove_prefix(space + 1);
        }
        return true;
    }
    // The field is consumed even when it does not parse as a number, so a caller cannot try the
    // same field again as text.
    template <class T> bool Number(T* out) {
        std::string_view field;
        return Next(&field) && ParseStoredNumber(field, out);
    }
    // Whatever follows; empty when the line ended with the last field.
    std::string_view Rest() const { return m_done ? std::string_view() : m_rest; }

private:
    std::string_view m_rest;
    bool m_done = false;
};

} // namespace norv

namespace {

// A null path table and a directory without a path both yield an empty string, so the searches
// below never receive a null pointer.
const char* dupSetDirPath(const ZUM_PathHash* paths, const ZOA_DupFile* file) {
    const char* path = paths ? paths->GetPath(file->GetDirId()) : nullptr;
    return path ? path : "";
}

// Selections by location compare bytes: "Keep" and "keep" are two directories here, and marking
// the files of the other one would act on the copies the user meant to keep.
bool dupSetInLocation(const ZUM_PathHash* paths, const ZOA_DupFile* file, const char* location) {
    // This is a plain substring test at any position: "/data" also matches "/mnt/data2". An empty
    // or null location matches every file, because strstr finds an empty string everywhere.
    return std::strstr(dupSetDirPath(paths, file), location ? location : "") != nullptr;
}

// A search for files by location only looks: it may ignore case.
bool dupSetFoundInLocation(const ZUM_PathHash* paths, const ZOA_DupFile* file, const char* location) {
    return ZOA_StrFindNoCase(dupSetDirPath(paths, file), location ? location : "") != nullptr;
}

// Six numbers (year month day hour minute second) of the old layouts as an absolute time.
bool dupSetReadOldTime(norv::DupSetLineFields& fields, uint64_t* out) {
    // The fields must be read in stored order. The first one that fails ends the read with *out
    // untouched, and the caller then rejects the whole line.
    uint32_t v[6];
    for (uint32_t& n : v)
        if (!fields.Number(&n)) return false;
    // The old layouts hold no value for the third date member or the fourth time member, so both
    // are filled with 0 and the day goes into the fourth date member.
    ZOA_DATE date{v[0], v[1], 0, v[2]};
    ZOA_TIME time{v[3], v[4], v[5], 0};
    *out = ZOA_CalcAbsTime(&date, &time); // 0 for a date that does not exist
    return true;
}

} // namespace

ZOA_DupSet::ZOA_DupSet() {
    m_valid = 1;
}

// The list stores plain pointers, so the file objects have to be deleted through ClearAll before
// the list itself goes away.
ZOA_DupSet::~ZOA_DupSet() {
    ClearAll();
}

// Null becomes an empty signature. A longer one is cut to at most ZOA_MAX_NAME - 1 bytes, the same
// limit the text form of Deserialize enforces, so a signature set here is not refused there for
// its length.
void ZOA_DupSet::SetSignature(const char* signature) {
    m_signature.assign(signature ? signature : "");
    if (m_signature.size() >= ZOA_MAX_NAME)
        m_signature.resize(norv::Utf8PrefixLength(m_signature.data(), m_signature.size(), ZOA_MAX_NAME - 1));
}

// Follows the same rule as SetSignature with ZOA_MAX_PATH as the limit, which matches the length
// check on the action value when a text line is read.
void ZOA_DupSet::SetActionValue(const char* value) {
    m_actionValue.assign(value ? value : "");
    if (m_actionValue.size() >= ZOA_MAX_PATH)
        m_actionValue.resize(
            norv::Utf8PrefixLength(m_actionValue.data(), m_actionValue.size(), ZOA_MAX_PATH - 1));
}

// The result points to a string literal and must not be freed. Action types without a case of
// their own, including none, get the question icon, so the result is never null.
const char* ZOA_DupSet::GetActionTypeIcon() const {
    switch (m_actionType) {
    case norv::DupActionShortcut:
        return ":/images/link_16px.png";
    case norv::DupActionDelete:
        return ":/images/file_delete_16px.png";
    case norv::DupActionMove:
        return ":/images/file_move_16px.png";
    case norv::DupActionCompress:
        return ":/images/gzip_file_16px.png";
    case norv::DupActionCompressMove:
        return ":/images/gzip_move_16px.png";
    case norv::DupActionHardLink:
        return ":/images/hard_link_16px.png";
    default:
        return ":/images/ask_16px.png";
    }
}

// Deletes the files, empties the list and restarts both id counters. The set id, file size,
// signature and action are left alone, so a reader has to overwrite or reset them itself. Pointers
// to files obtained earlier are invalid afterwards.
int ZOA_DupSet::ClearAll() {
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        delete item.GetData();
    m_files.Clear();
    m_files.SetNextItemId(0);
    m_nextFileId = 0;
    m_originalFile = nullptr;
    return 1;
}

// Creates a file owned by the set; ZOA_NO_ID asks for the next free number. On failure the new
// object is deleted here and *file is not written.
int ZOA_DupSet::AddFile(uint32_t fileId, ZOA_DupFile** file) {
    if (fileId == ZOA_NO_ID) fileId = m_nextFileId;
    auto* added = new (std::nothrow) ZOA_DupFile();
    if (!added || !added->IsValid() || !m_files.AddItemToTail(added, fileId)) {
        delete added;
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::AddFile: Cannot create ZOA_DupFile object");
        return 0;
    }
    added->SetFileId(fileId);
    // The counter stays above the highest id seen: after id 5 it is 6, and adding id 2 later
    // leaves it at 6. ZOA_NO_ID is excluded so that the counter does not step past the reserved
    // value.
    if (fileId >= m_nextFileId && fileId != ZOA_NO_ID) m_nextFileId = fileId + 1;
    if (file) *file = added;
    return 1;
}

// Takes over an existing file. On success the set owns it and ClearAll will delete it; on 0 it
// still belongs to the caller. The id comes from the list's own counter, not from m_nextFileId,
// and replaces the id the file had.
int ZOA_DupSet::AddFile(ZOA_DupFile* file) {
    if (!file) return 0;
    uint32_t id = m_files.GetNextItemId();
    if (!m_files.AddItemToTail(file, id)) return 0;
    m_files.SetNextItemId(id + 1);
    file->SetFileId(id);
    return 1;
}

int ZOA_DupSet::GetFile(uint32_t fileId, ZOA_DupFile** file) const {
    return m_files.GetItem(fileId, file);
}

uint32_t ZOA_DupSet::GetSelectedFileCount() const {
    uint32_t count = 0;
    for (const ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        if (item.GetData()->IsSelected()) ++count;
    return count;
}

int ZOA_DupSet::Init(ZOA_DupCommand*, ZOA_Event*) {
    return InitManualSelect();
}

// Makes the oldest file the original and unselects it, while the other files keep their present
// selection, unlike in DoSelect. In an empty set the original becomes null and the call still
// succeeds.
int ZOA_DupSet::InitManualSelect() {
    if (!SortFiles(ZOA_DUP_SORT_OLDEST_FIRST)) return 0;
    ZOA_DupFile* first = nullptr;
    if (m_files.GetHeadItem(&first)) first->SetSelected(0);
    m_originalFile = first;
    return 1;
}

// Orders by modification date as m_sortMode says, so SortFiles must store the mode before it
// sorts. An unknown mode makes all files equal, and the stable sort then leaves the order as it
// was.
int ZOA_DupSet::Compare(const ZOA_DupFile* a, const ZOA_DupFile* b) const {
    const uint64_t ta = a->GetModificationDate(), tb = b->GetModificationDate();
    int order = ta < tb ? -1 : (ta > tb ? 1 : 0);
    switch (m_sortMode) {
    case ZOA_DUP_SORT_OLDEST_FIRST:
        return order;
    case ZOA_DUP_SORT_NEWEST_FIRST:
        return -order;
    default:
        return 0;
    }
}

// Sorts an array of pointers and writes the result back into the existing list items. If the array
// cannot be reserved, the list keeps its old order, though m_sortMode has already changed.
int ZOA_DupSet::SortFiles(uint32_t mode) {
    m_sortMode = mode;
    const uint32_t count = m_files.Count();
    if (count < 2) return 1;
    std::vector<ZOA_DupFile*> files;
    try {
        files.reserve(count);
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::SortFiles: Cannot alloc %" PRIu64 " bytes of memory",
                   static_cast<uint64_t>(count) * sizeof(ZOA_DupFile*));
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        files.push_back(item.GetData());
    // A stable sort: files of equal time keep their order, which costs nothing here.
    std::stable_sort(files.begin(), files.end(),
                     [this](const ZOA_DupFile* a, const ZOA_DupFile* b) { return Compare(a, b) < 0; });
    // Relink in the new order, reusing the items (no allocation can fail past this point).
    ZOA_ListItem<ZOA_DupFile*>* item = m_files.GetHead();
    for (ZOA_DupFile* file : files) {
        item->SetData(file);
        // The id has to move along with the file, or GetFile would look up an id and return a
        // different file.
        item->SetId(file->GetFileId());
        item = item->GetNext();
    }
    return 1;
}

// Sorts, takes the head of the list as the original and selects the rest. With dates 30, 10, 20
// and oldest first, the order becomes 10, 20, 30; file 10 is the original, and 20 and 30 are
// selected.
int ZOA_DupSet::DoSelect(uint32_t mode) {
    // Clearing comes first because the loop below only sets marks: a file that was selected before
    // and now becomes the original would otherwise stay selected.
    UnselectAll();
    if (!SortFiles(mode)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::DoSelect: cannot sort duplicate files");
        return 0;
    }
    m_originalFile = nullptr;
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files) {
        if (!m_originalFile)
            m_originalFile = item.GetData();
        else
            item.GetData()->SetSelected(1);
    }
    return 1;
}

// The original is actively unselected, so no action based on the selection includes it. When there
// is no original, all files are selected.
int ZOA_DupSet::SelectAll() {
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        item.GetData()->SetSelected(item.GetData() != m_originalFile ? 1 : 0);
    return 1;
}

int ZOA_DupSet::UnselectAll() {
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        item.GetData()->SetSelected(0);
    return 1;
}

// The first file in list order whose directory matches becomes the original, and the others are
// selected wherever they are. Without a match the method returns 0 and leaves the old original and
// selection as they were.
int ZOA_DupSet::SelectOriginalByLocation(const ZUM_PathHash* paths, const char* location) {
    ZOA_DupFile* original = nullptr;
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        if (dupSetInLocation(paths, item.GetData(), location)) {
            original = item.GetData();
            break;
        }
    if (!original) return 0;
    UnselectAll();
    m_originalFile = original;
    SelectAll();
    return 1;
}

// Selects the files inside the location and takes the first file outside it as the original. With
// files in /a, /tmp, /tmp and /b and the location "/tmp", /a is the original, both /tmp files are
// selected and /b stays unselected.
int ZOA_DupSet::SelectDuplicatesByLocation(const ZUM_PathHash* paths, const char* location) {
    ZOA_DupFile* original = nullptr;
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        if (!dupSetInLocation(paths, item.GetData(), location)) {
            original = item.GetData();
            break;
        }
    // If all files lie in the location, none would be left as the original, so nothing is changed.
    // An empty location ends here too, because it matches every file.
    if (!original) return 0;
    UnselectAll();
    m_originalFile = original;
    for (ZOA_ListItem<ZOA_DupFile*>& item : m_files)
        if (item.GetData() != original && dupSetInLocation(paths, item.GetData(), location))
            item.GetData()->SetSelected(1);
    return 1;
}

// Stops at the first match and changes nothing. The original is examined like the other files,
// unless selectedOnly is set and it is not selected.
int ZOA_DupSet::FindDuplicatesByLocation(const ZUM_PathHash* paths, const char* location,
                                         int selectedOnly) const {
    for (const ZOA_ListItem<ZOA_DupFile*>& item : m_files) {
        const ZOA_DupFile* file = item.GetData();
        if (selectedOnly && !file->IsSelected()) continue;
        if (dupSetFoundInLocation(paths, file, location)) return 1;
    }
    return 0;
}

int ZOA_DupSet::FindDuplicatesByExtension(const char* extension) const {
    for (const ZOA_ListItem<ZOA_DupFile*>& item : m_files) {
        const char* name = item.GetData()->GetName();
        // A file without a name is passed over, whereas FindDuplicatesByFileName treats a missing
        // name as an empty one.
        const char* ext = name ? ZOA_GetExtension(name) : nullptr;
        if (ext && ZOA_StrCompareNoCase(ext, extension ? extension : "") == 0) return 1;
    }
    return 0;
}

int ZOA_DupSet::FindDuplicatesByFileName(const char* name) const {
    for (const ZOA_ListItem<ZOA_DupFile*>& item : m_files) {
        const char* own = item.GetData()->GetName();
        if (ZOA_StrCompareNoCase(own ? own : "", name ? name : "") == 0) return 1;
    }
    return 0;
}

// Having no buffer to write to counts as success. Link actions name the original as their target
// and fall back to the short text when the set has none.
int ZOA_DupSet::BuildActionTypeDescr(const ZUM_PathHash* paths, char* buffer, uint32_t size) const {
    if (!buffer || size == 0) return 1;
    auto linkText = [&](const char* with, const char* without) {
        if (!m_originalFile) {
            norv::CopyText(buffer, size, without);
            return;
        }
        const char* name = m_originalFile->GetName() ? m_originalFile->GetName() : "";
        char full[ZOA_MAX_PATH];
        // When no full path can be built, the bare file name is shown, so the description still
        // names the target.
        if (!paths || !paths->BuildFullName(m_originalFile->GetDirId(), name, full, sizeof full))
            norv::CopyText(full, name);
        norv::FormatText(buffer, size, "%s%s", with, full);
    };
    switch (m_actionType) {
    case norv::DupActionShortcut:
        linkText("Shortcut To: ", "Shortcut");
        break;
    case norv::DupActionDelete:
        norv::CopyText(buffer, size, "Delete");
        break;
    case norv::DupActionMove:
        norv::FormatText(buffer, size, "Move To: %s", GetActionValue());
        break;
    case norv::DupActionCompress:
        norv::CopyText(buffer, size, "Compress");
        break;
    case norv::DupActionCompressMove:
        norv::FormatText(buffer, size, "Compress and Move To: %s", GetActionValue());
        break;
    case norv::DupActionHardLink:
        linkText("Hard Link To: ", "Hard Link");
        break;
    default:
        norv::CopyText(buffer, size, "None");
        break;
    }
    return 1;
}

// The match is on the exact text: "4" or "4.00" is not a known version. A layout added to
// Deserialize must be listed here as well, or it is refused before its first line is read.
int ZOA_DupSet::IsKnownVersion(const char* version) {
    if (!version) return 0;
    for (const char* known : {"4.0", "3.0", "2.0", "1.0"})
        if (std::strcmp(version, known) == 0) return 1;
    return 0;
}

// Must run after the files have been added, since the original is found by id among them. The
// count is widened to 64 bits before multiplying; 3 files of 1000 bytes give a disk space of 3000.
void ZOA_DupSet::FinishRead(uint32_t originalId) {
    m_originalFile = nullptr;
    if (originalId != ZOA_NO_ID) GetFile(originalId, &m_originalFile);
    m_diskSpace = static_cast<uint64_t>(GetFileCount()) * m_fileSize;
}

// Returns 0 so that a reader can report and fail in one statement. Nothing is rolled back: files
// added before the bad line stay in the set until the next ClearAll.
int ZOA_DupSet::FailRead(const char* why) const {
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Deserialize: %s", why);
    return 0;
}

// ---- Text form ----

int ZOA_DupSet::Serialize(ZOA_StringStor* store, ZOA_DupReport* report) const {
    if (!store) return 0;
    const uint32_t original = m_originalFile ? m_originalFile->GetFileId() : ZOA_NO_ID;
    std::string line;
    line.reserve(256);
    norv::dupLineNumber(&line, m_setId);
    norv::dupLineNumber(&line, m_fileSize);
    norv::dupLineText(&line, GetSignature());
    norv::dupLineNumber(&line, original);
    norv::dupLineNumber(&line, m_actionType);
    // The action value goes last because it may contain spaces; the reader takes the whole rest of
    // the line for it.
    norv::dupLineText(&line, GetActionValue());
    if (!store->WriteLine(line.c_str())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Serialize: cannot write duplicate files set descriptor");
        return 0;
    }
    line.clear();
    norv::dupLineNumber(&line, GetFileCount());
    if (!store->WriteLine(line.c_str())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Serialize: cannot write duplicate set file count");
        return 0;
    }
    for (const ZOA_ListItem<ZOA_DupFile*>& item : m_files) {
        const ZOA_DupFile* file = item.GetData();
        line.clear();
        // The order of these eight numbers is the file format and must match the reads in
        // Deserialize. The name follows them as the rest of the line.
        for (const uint64_t number :
             {uint64_t{file->GetFileId()}, uint64_t{file->IsSelected() ? 1u : 0u}, file->GetCreationDate(),
              file->GetModificationDate(), file->GetAccessDate(), uint64_t{file->GetUserId()},
              uint64_t{file->GetDirId()}, uint64_t{file->GetAttributes()}})
            norv::dupLineNumber(&line, number);
        norv::dupLineText(&line, file->GetName());
        if (!store->WriteLine(line.c_str())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Serialize: cannot write duplicate file descriptor");
            return 0;
        }
        if (report) report->AddProcessFile();
    }
    return 1;
}

int ZOA_DupSet::Deserialize(ZOA_StringStor* store, ZOA_DupReport* report, const char* version) {
    if (!IsKnownVersion(version)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Deserialize: unknown report version - %s",
                   version ? version : "");
        return 0;
    }
    // Only "4.0" has a signature. "3.0" and "4.0" store a time as one number, "2.0" and "1.0" as
    // six, and "1.0" also lacks attributes. A file line thus has 8 numbers before the name in the
    // newer two, 23 in "2.0" and 22 in "1.0".
    const bool withSignature = std::strcmp(version, "4.0") == 0;
    const bool sixNumberTimes = std::strcmp(version, "2.0") == 0 || std::strcmp(version, "1.0") == 0;
    const bool withAttributes = std::strcmp(version, "1.0") != 0;
    ClearAll();
    if (!store) return 0;
    const char* line = nullptr;
    if (!store->GetNextString(&line)) return FailRead("cannot read duplicate set descriptor");
    norv::DupSetLineFields descriptor(line);
    uint32_t originalId = ZOA_NO_ID;
    std::string_view signature;
    if (!descriptor.Number(&m_setId) || !descriptor.Number(&m_fileSize) ||
        (withSignature && !descriptor.Next(&signature)) || !descriptor.Number(&originalId) ||
        !descriptor.Number(&m_actionType))
        return FailRead("invalid duplicate set descriptor");
    // Older layouts leave the signature view empty, which passes this check and clears any
    // signature the set had before.
    if (signature.size() >= ZOA_MAX_NAME) return FailRead("invalid duplicate set signature");
    m_signature.assign(signature);
    std::string_view value = descriptor.Rest();
    if (value.size() >= ZOA_MAX_PATH) return FailRead("invalid duplicate set action value");
    m_actionValue.assign(value);

    uint32_t count = 0;
    if (!store->GetNextString(&line) || !norv::ParseStoredNumber(std::string_view(line), &count))
        return FailRead("invalid duplicate set file count");
    // The count only bounds the loop: every file needs a line of its own.
    for (uint32_t n = 0; n < count; ++n) {
        if (!store->GetNextString(&line)) return FailRead("duplicate set is cut short");
        norv::DupSetLineFields fields(line);
        uint32_t fileId = 0, selected = 0, userId = 0, dirId = 0, attributes = 0;
        uint64_t times[3] = {};
        bool ok = fields.Number(&fileId) && fields.Number(&selected);
        // Once ok is false, no further field is read, so a bad field cannot shift later ones into
        // the wrong variables unnoticed.
        for (uint64_t& time : times)
            ok = ok && (sixNumberTimes ? dupSetReadOldTime(fields, &time) : fields.Number(&time));
        ok = ok && fields.Number(&userId) && fields.Number(&dirId) &&
             (!withAttributes || fields.Number(&attributes));
        if (!ok || fileId == ZOA_NO_ID) return FailRead("invalid duplicate file descriptor");
        std::string_view name = fields.Rest();
        if (name.size() >= ZOA_MAX_PATH) return FailRead("invalid duplicate file name");
        ZOA_DupFile* file = nullptr;
        // The file joins the list before it is filled in, so an early return below does not leak
        // it: the set already owns it.
        if (!AddFile(fileId, &file)) return 0;
        file->SetSelected(selected ? 1 : 0);
        file->SetCreationDate(times[0]);
        file->SetModificationDate(times[1]);
        file->SetAccessDate(times[2]);
        file->SetUserId(userId);
        file->SetDirId(dirId);
        file->SetAttributes(attributes);
        // The size is not stored per file, because the members of a set share one size; it comes
        // from the descriptor line.
        file->SetFileSize(m_fileSize);
        if (!file->SetName(std::string(name).c_str())) return 0;
        if (report) report->AddProcessFile();
    }
    FinishRead(originalId);
    return 1;
}

// ---- Configuration-object form ----

int ZOA_DupSet::Serialize(ZOA_ConfigObj* object) const {
    if (!object) return 0;
    const uint32_t original = m_originalFile ? m_originalFile->GetFileId() : ZOA_NO_ID;
    object->AddField("SetId", m_setId);
    object->AddField("FileSize", m_fileSize);
    object->AddField("Signature", GetSignature());
    object->AddField("OrgFile", original);
    object->AddField("ActionType", m_actionType);
    object->AddField("ActionValue", GetActionValue());
    ZOA_ConfigObj* list = object->AddConfigObj("FileList");
    if (!list) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Serialize: cannot add dup file list config object");
        return 0;
    }
    // The longest value fits: four 32-bit numbers of 10 digits, one flag, three 64-bit numbers of
    // 20 digits, 7 spaces and the terminator make 109 bytes.
    char value[160];
    for (const ZOA_ListItem<ZOA_DupFile*>& item : m_files) {
        const ZOA_DupFile* file = item.GetData();
        std::snprintf(value, sizeof value,
                      "%" PRIu32 " %u %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu32 " %" PRIu32 " %" PRIu32,
                      file->GetFileId(), file->IsSelected() ? 1u : 0u, file->GetCreationDate(),
                      file->GetModificationDate(), file->GetAccessDate(), file->GetUserId(), file->GetDirId(),
                      file->GetAttributes());
        if (!list->AddField(file->GetName() ? file->GetName() : "", value)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Serialize: cannot add dup file data field");
            return 0;
        }
    }
    return 1;
}

int ZOA_DupSet::Deserialize(const ZOA_ConfigObj* object) {
    ClearAll();
    if (!object) return 0;
    // These defaults are needed because ClearAll keeps such members and the results of the number
    // reads below are not checked; an absent field is not an error.
    m_setId = ZOA_NO_ID;
    m_fileSize = 0;
    m_signature.clear();
    m_actionType = norv::DupActionNone;
    m_actionValue.clear();
    uint32_t originalId = ZOA_NO_ID;
    object->GetField("SetId", &m_setId);
    object->GetField("FileSize", &m_fileSize);
    char text[ZOA_MAX_PATH];
    if (object->GetField("Signature", text, ZOA_MAX_NAME)) m_signature = text;
    object->GetField("OrgFile", &originalId);
    object->GetField("ActionType", &m_actionType);
    if (object->GetField("ActionValue", text, sizeof text)) m_actionValue = text;
    const ZOA_Field* listField = object->GetHead();
    // Both tests matter: only an object may be cast to ZOA_ConfigObj below, so a plain field that
    // happens to be called "FileList" is skipped.
    while (listField && !(listField->IsObject() && std::strcmp(listField->GetName(), "FileList") == 0))
        listField = listField->GetNext();
    if (!listField) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Deserialize: cannot get dup file list config object");
        return 0;
    }
    const auto* list = static_cast<const ZOA_ConfigObj*>(listField);
    for (const ZOA_Field* field = list->GetHead(); field; field = field->GetNext()) {
        const char* value = field->GetValue();
        // The length comparison rejects a value with a zero byte inside, of which the parser would
        // see only the part before that byte.
        if (field->IsObject() || !value || std::strlen(value) != field->GetValueLength())
            return FailRead("invalid dup file field");
        norv::DupSetLineFields fields(value);
        uint32_t fileId = 0, selected = 0, userId = 0, dirId = 0, attributes = 0;
        uint64_t times[3] = {};
        bool ok = fields.Number(&fileId) && fields.Number(&selected) && fields.Number(&times[0]) &&
                  fields.Number(&times[1]) && fields.Number(&times[2]) && fields.Number(&userId) &&
                  fields.Number(&dirId);
        std::string_view last;
        // The eighth number is optional: "4 1 100 200 300 7 9" is accepted with attributes 0. If
        // it is present it must parse, and no further text may follow it.
        if (ok && fields.Next(&last))
            ok = norv::ParseStoredNumber(last, &attributes) && fields.Rest().empty();
        if (!ok || fileId == ZOA_NO_ID || std::strlen(field->GetName()) >= ZOA_MAX_PATH)
            return FailRead("invalid dup file field");
        ZOA_DupFile* file = nullptr;
        if (!AddFile(fileId, &file)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Deserialize: cannot create dup file object");
            return 0;
        }
        file->SetSelected(selected ? 1 : 0);
        file->SetCreationDate(times[0]);
        file->SetModificationDate(times[1]);
        file->SetAccessDate(times[2]);
        file->SetUserId(userId);
        file->SetDirId(dirId);
        file->SetAttributes(attributes);
        file->SetFileSize(m_fileSize);
        if (!file->SetName(field->GetName())) return 0;
    }
    FinishRead(originalId);
    return 1;
}

// ---- SQL form ----

int ZOA_DupSet::Serialize(ZOA_SqlManager* sql, ZOA_DupReport* report, const char* setsTable,
                          const char* filesTable) const {
    norv::DupSetSqlWriter writer(sql, setsTable, filesTable);
    if (!writer.IsReady()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSet::Serialize: %s", writer.LastError().c_str());
        return 0;
    }
    if (!Serialize(&writer, report)) return 0;
    if (!writer.Flush()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Error executing SQL statement: %s", writer.LastError().c_str());
        return 0;
    }
    return 1;
}

// Adds the set to a writer that may be shared by several sets. It does not flush, so the caller
// must do so after the last set.
int ZOA_DupSet::Serialize(norv::DupSetSqlWriter* writer, ZOA_DupReport* report) const {
    if (!writer || !writer->IsReady()) return 0;
    // The row number comes from the SQL manager, not from m_setId, and links the file rows to
    // their set row.
    const uint32_t number = writer->GetManager()->GetNextSetId();
    // Here -1 stands for "no original" and "no action". The signed 64-bit type leaves room for it
    // beside the full range of 32-bit ids.
    const int64_t original = m_originalFile ? static_cast<int64_t>(m_originalFile->GetFileId()) : -1;
    const int64_t action = m_actionType == norv::DupActionNone ? -1 : static_cast<int64_t>(m_actionType);
    bool ok =
        writer->AddSet(number, GetFileCount(), m_fileSize, m_diskSpace, original, action, GetActionValue());
    for (const ZOA_ListItem<ZOA_DupFile*>& item : m_files) {
        if (!ok) break;
        ok = writer->AddFile(number, item.GetData());
        if (ok && report) report->AddProcessFile();
    }
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Error executing SQL statement: %s", writer->LastError().c_str());
        return 0;
    }
    return 1;
}
