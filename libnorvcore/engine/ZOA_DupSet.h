// One set of identical files of a report: equal size and equal content signature, one of them the
// original that is kept, the others marked (selected) or not for the set's action.
//
// The set owns its files (ZOA_DupFile); the list item id of a file is its set-local id. The
// selection operations below and the readers of the stored forms are the only writers of the
// files' selected flags and of the original.
//
// Stored forms (docs/formats/report-file.md):
//   - text lines of a report file (ZOA_StringStor), written in the current version "4.0" and read
//     in the versions "4.0", "3.0", "2.0" and "1.0";
//   - a configuration object (the report's transfer form);
//   - rows of the report database's set and file tables (bound parameters, rows in batches).
// Readers distrust their input: numbers must be exact decimals of their type, a missing line or
// field fails the read, and no count read is used to size an allocation.
#pragma once

#include "ZOA_DupFile.h"
#include "ZOA_List.h"
#include "ZOA_Object.h"
#include "ZOA_Types.h"

#include <string>

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupReport;
class ZOA_Event;
class ZOA_SqlManager;
class ZOA_StringStor;
class ZUM_PathHash;

namespace norv {
class DupSetSqlWriter;

// Action types of a set (and of a planned action record).
enum DupActionType : uint32_t {
    DupActionShortcut = 1,
    DupActionDelete = 2,
    DupActionMove = 3,
    DupActionCompress = 4,
    DupActionCompressMove = 5,
    DupActionHardLink = 6,
    DupActionNone = 0xFFFFFFFFu,
};
} // namespace norv

// The report versions the set reader knows; the writer writes the first.
inline constexpr const char* ZOA_DUP_SET_VERSION = "4.0";

// Sort modes of SortFiles.
inline constexpr uint32_t ZOA_DUP_SORT_OLDEST_FIRST = 0;
inline constexpr uint32_t ZOA_DUP_SORT_NEWEST_FIRST = 1;

class ZOA_DupSet : public ZOA_Object {
public:
    ZOA_DupSet();
    ~ZOA_DupSet() override;
    ZOA_DupSet(const ZOA_DupSet&) = delete;
    ZOA_DupSet& operator=(const ZOA_DupSet&) = delete;

    uint32_t GetSetId() const { return m_setId; }
    void SetSetId(uint32_t id) { m_setId = id; }
    uint64_t GetFileSize() const { return m_fileSize; }
    void SetFileSize(uint64_t size) { m_fileSize = size; }
    // File count x file size, the original included.
    uint64_t GetDiskSpace() const { return m_diskSpace; }
    void SetDiskSpace(uint64_t space) { m_diskSpace = space; }
    const char* GetSignature() const { return m_signature.c_str(); }
    // Copies the text, cut to 259 bytes like the 260-byte field it stands for.
    void SetSignature(const char* signature);
    ZOA_DupFile* GetOriginalFile() const { return m_originalFile; }
    void SetOriginalFile(ZOA_DupFile* file) { m_originalFile = file; }
    // The original's id as read from the database before the files are linked; all ones for none.
    uint32_t GetOriginalFileId() const { return m_originalFileId; }
    void SetOriginalFileId(uint32_t id) { m_originalFileId = id; }
    uint32_t GetSortMode() const { return m_sortMode; }
    int IsFiltered() const { return m_filtered; }
    void SetFiltered(int filtered) { m_filtered = filtered; }
    uint32_t GetActionType() const { return m_actionType; }
    void SetActionType(uint32_t type) { m_actionType = type; }
    // Target directory of the move actions.
    const char* GetActionValue() const { return m_actionValue.c_str(); }
    // Copies the text, cut to 4095 bytes.
    void SetActionValue(const char* value);
    // Resource name of the action's icon.
    const char* GetActionTypeIcon() const;

    ZOA_List<ZOA_DupFile*>* GetFileList() { return &m_files; }
    const ZOA_List<ZOA_DupFile*>* GetFileList() const { return &m_files; }
    uint32_t GetNextFileId() const { return m_nextFileId; }

    // Deletes every file; the next free file id goes back to 0 and the set has no original. 1.
    int ClearAll();
    // A new file at the tail with that id (all ones: the next free file id). 1, or 0 (reported)
    // when it cannot be created.
    int AddFile(uint32_t fileId, ZOA_DupFile** file);
    // Appends an existing file, which the set then owns; its id becomes the list's next item id.
    int AddFile(ZOA_DupFile* file);
    int GetFile(uint32_t fileId, ZOA_DupFile** file) const;
    uint32_t GetFileCount() const { return m_files.Count(); }
    uint32_t GetSelectedFileCount() const;

    // The oldest file becomes the original and is not selected; the other flags stay. The command
    // and event are not used. 1, or 0 when the sort fails.
    int Init(ZOA_DupCommand* command, ZOA_Event* event);
    int InitManualSelect();
    // Orders the files by modification time (ZOA_DUP_SORT_...); 1, or 0 (list intact) when the
    // work array cannot be had.
    int SortFiles(uint32_t mode);
    // The oldest file is the original, every newer one is selected.
    int SelectNewestDuplicates() { return DoSelect(ZOA_DUP_SORT_OLDEST_FIRST); }
    // The newest file is the original, every older one is selected.
    int SelectOldestDuplicates() { return DoSelect(ZOA_DUP_SORT_NEWEST_FIRST); }
    // Selects every file but the original. 1.
    int SelectAll();
    int UnselectAll();
    // The first file (list order) whose directory contains the location (bytes compared: names
    // that differ in case are other directories) becomes the original, every other file is
    // selected; 0 and no change when none does.
    int SelectOriginalByLocation(const ZUM_PathHash* paths, const char* location);
    // The first file outside the location becomes the original, the files inside it are selected
    // and the others outside stay unselected; 0 and no change when every file is inside.
    int SelectDuplicatesByLocation(const ZUM_PathHash* paths, const char* location);
    // A file whose directory contains the location, ASCII case folded (it selects nothing).
    int FindDuplicatesByLocation(const ZUM_PathHash* paths, const char* location, int selectedOnly) const;
    // A file whose extension equals the text (ASCII case folded); files without one never match.
    int FindDuplicatesByExtension(const char* extension) const;
    int FindDuplicatesByFileName(const char* name) const;
    // The action as text ("Move To: /backup", "Hard Link To: /a/b.txt", ...), bounded. 1.
    int BuildActionTypeDescr(const ZUM_PathHash* paths, char* buffer, uint32_t size) const;
    // The sort's order for the last mode given to SortFiles: by modification time.
    int Compare(const ZOA_DupFile* a, const ZOA_DupFile* b) const;

    // Text form: the current version, one descriptor, the count and one line per file.
    int Serialize(ZOA_StringStor* store, ZOA_DupReport* report) const;
    // Reads one set written in the given report version; 0 for an unknown version (reported),
    // a missing or malformed line. The set keeps what was read before a failure.
    int Deserialize(ZOA_StringStor* store, ZOA_DupReport* report, const char* version);
    // Configuration-object form: the fields of the set and its "FileList" child.
    int Serialize(ZOA_ConfigObj* object) const;
    int Deserialize(const ZOA_ConfigObj* object);
    // One set row and its file rows into the two tables, through a writer of its own.
    int Serialize(ZOA_SqlManager* sql, ZOA_DupReport* report, const char* setsTable,
                  const char* filesTable) const;
    // The same through a writer shared by the sets of one save (rows go in batches).
    int Serialize(norv::DupSetSqlWriter* writer, ZOA_DupReport* report) const;

    // 1 for the version texts the text reader knows.
    static int IsKnownVersion(const char* version);

protected:
    int DoSelect(uint32_t mode);

private:
    // Sets the original from the stored original id and the disk space from the file count.
    void FinishRead(uint32_t originalId);
    int FailRead(const char* why) const;

    uint32_t m_setId = ZOA_NO_ID;
    uint64_t m_fileSize = 0;
    uint64_t m_diskSpace = 0;
    std::string m_signature; // kept short: a report holds millions of sets
    ZOA_DupFile* m_originalFile = nullptr;
    uint32_t m_originalFileId = ZOA_NO_ID;
    uint32_t m_sortMode = ZOA_NO_ID;
    uint32_t m_nextFileId = 0;
    int m_filtered = 0;
    ZOA_List<ZOA_DupFile*> m_files;
    uint32_t m_actionType = norv::DupActionNone;
    std::string m_actionValue;
};
