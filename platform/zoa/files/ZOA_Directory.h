// A listing of one directory: the directory's own dates, attributes and owner, and the names of
// its subdirectories and files, kept in a page pool.
//
// Parse flags (ParseFlags):
//   0x1 list subdirectories   0x2 list files   0x4 include hidden names (leading '.')
//   0x8 read the directory's own dates, attributes and owner
// Names are listed in byte order; "." and ".." never. A symbolic link is listed as a file and not
// followed. The file filter is a shell pattern for file names ("" or "*" or "*.*": every file).
//
// Configuration-object form ("DirectoryObj" of the protocol): "FullPath", "FileFilter",
// "ParseFlags", "Attributes", "UserName", "CreationTime", "ModificationTime", "AccessTime" (64-bit),
// "Signature" (hex text of the signature bytes), and the children "DirList" and "FileList", one
// text field per item in order, named by its position, whose value is the item's name.
#pragma once

#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/files/ZOA_FileInfo.h"

class ZOA_ConfigObj;

inline constexpr uint32_t ZOA_DIR_PARSE_DIRS = 0x1;
inline constexpr uint32_t ZOA_DIR_PARSE_FILES = 0x2;
inline constexpr uint32_t ZOA_DIR_PARSE_HIDDEN = 0x4;
inline constexpr uint32_t ZOA_DIR_PARSE_INFO = 0x8;

inline constexpr uint32_t ZOA_DIR_SIGNATURE_SIZE = 32;

struct tagZOA_DIR_ITEM {
    const char* name;      // in the directory's pool
    tagZOA_DIR_ITEM* next; // null for the last item
};

struct tagZOA_DIR_LIST {
    tagZOA_DIR_ITEM* first = nullptr;
    tagZOA_DIR_ITEM* last = nullptr; // where the next item goes
    uint32_t count = 0;
};

// (directory path, file name, file attributes, user data) -> nonzero to list the file.
typedef int (*ZOA_FileMatchCallback)(const char* directory, const char* name, uint32_t attributes,
                                     void* userData);

class ZOA_Directory : public ZOA_Object {
public:
    ZOA_Directory();
    ~ZOA_Directory() override;

    const ZOA_FILE_DATE* GetDate() const { return &m_date; }
    void SetDate(const ZOA_FILE_DATE* date);
    uint32_t GetAttributes() const { return m_attributes; }
    void SetAttributes(uint32_t attributes) { m_attributes = attributes; }
    const char* GetUserName() const { return m_userName; }
    void SetUserName(const char* name);
    const char* GetFullPath() const { return m_fullPath; }
    void SetFullPath(const char* path);
    const char* GetFileFilter() const { return m_fileFilter; }
    void SetFileFilter(const char* filter);
    uint32_t GetParseFlags() const { return m_parseFlags; }
    void SetParseFlags(uint32_t flags) { m_parseFlags = flags; }
    // The signature bytes (ZOA_DIR_SIGNATURE_SIZE of them) and how many are in use.
    unsigned char* GetSignature() { return m_signature; }
    uint32_t GetSignatureLength() const { return m_signatureLength; }
    void SetSignatureLength(uint32_t length) {
        m_signatureLength = length < ZOA_DIR_SIGNATURE_SIZE ? length : ZOA_DIR_SIGNATURE_SIZE;
    }
    tagZOA_DIR_LIST* GetDirList() { return &m_dirList; }
    tagZOA_DIR_LIST* GetFileList() { return &m_fileList; }
    void SetFileMatchCallback(ZOA_FileMatchCallback callback, void* userData) {
        m_fileMatchCallback = callback;
        m_fileMatchUserData = userData;
    }
    ZOA_FileMatchCallback GetFileMatchCallback() const { return m_fileMatchCallback; }
    void* GetFileMatchUserData() const { return m_fileMatchUserData; }

    // Exact, case-sensitive names, walking from the first item.
    int IsDirExists(const char* name) const { return Find(m_dirList, name) ? 1 : 0; }
    int IsFileExists(const char* name) const { return Find(m_fileList, name) ? 1 : 0; }
    int GetDir(const char* name, tagZOA_DIR_ITEM** out) const;
    int GetFile(const char* name, tagZOA_DIR_ITEM** out) const;
    // Appends a name to a list (copied into the pool). 1, or 0 for a null name or without memory.
    int AddDir(const char* name) { return AddItem(&m_dirList, name); }
    int AddFile(const char* name) { return AddItem(&m_fileList, name); }

    // Lists path with the flags and the filter above, replacing the items. 1, or 0 with an errno
    // value in *error when the directory cannot be read.
    int Parse(const char* path, const char* filter, uint32_t flags, uint32_t* error);
    // Drops both lists and their names.
    void ClearAll();

    // Reads the decimal number that starts at pos (as atol does, cut to 16 bits), then ends the
    // text at pos, so that a date or time text can be taken apart field by field from its end.
    // A position past the end of the text gives 0 and leaves the text.
    static uint16_t GetDateTimeValue(char* text, uint32_t pos);

    int Serialize(ZOA_ConfigObj* obj) const;
    // Empties both lists first; absent keys leave their fields.
    int Deserialize(ZOA_ConfigObj* obj);

private:
    static tagZOA_DIR_ITEM* Find(const tagZOA_DIR_LIST& list, const char* name);
    int AddItem(tagZOA_DIR_LIST* list, const char* name);

    ZOA_FILE_DATE m_date = {};
    uint32_t m_attributes = 0;
    char m_userName[ZOA_MAX_NAME] = {};
    char m_fullPath[ZOA_MAX_PATH] = {};
    char m_fileFilter[ZOA_MAX_NAME] = {};
    uint32_t m_parseFlags = ZOA_DIR_PARSE_DIRS | ZOA_DIR_PARSE_FILES;
    unsigned char m_signature[ZOA_DIR_SIGNATURE_SIZE] = {};
    uint32_t m_signatureLength = 0;
    tagZOA_DIR_LIST m_dirList;
    tagZOA_DIR_LIST m_fileList;
    ZOA_MemPool1 m_stringPool;
    ZOA_FileMatchCallback m_fileMatchCallback = nullptr;
    void* m_fileMatchUserData = nullptr;
};
