/*
 * Fills, searches and stores the two name lists of one directory. Parse gathers the entries that
 * pass the flags, the filter and the callback, sorts them and hands them to AddDir or AddFile;
 * Deserialize feeds the same two methods from a configuration object laid out as Serialize writes
 * it. List items and their names both live in m_stringPool, so the lists and the pool have to be
 * emptied together, which ClearAll does. Both fillers call it before they add anything, so item
 * pointers obtained earlier must not be used afterwards.
 */
#include "zoa/files/ZOA_Directory.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/text/ZOA_Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Closing the stream also closes the descriptor that fdopendir took over, on whichever path Parse
// returns.
struct DirectoryDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// "*.*" needs its own test because as a shell pattern it would miss names without a dot, such as
// "Makefile".
bool directoryMatchesAll(const char* filter) {
    return !filter || !*filter || std::strcmp(filter, "*") == 0 || std::strcmp(filter, "*.*") == 0;
}

// Fields are named "0", "1", "2" and so on, but Deserialize goes by their order and does not read
// these names. A failure part way leaves the fields already added in obj.
int directoryListToObj(ZOA_ConfigObj* obj, const char* name, const tagZOA_DIR_LIST& list) {
    ZOA_ConfigObj* child = obj->AddConfigObj(name);
    if (!child) return 0;
    uint32_t position = 0;
    for (const tagZOA_DIR_ITEM* item = list.first; item; item = item->next)
        if (!child->AddField(std::to_string(position++).c_str(), item->name)) return 0;
    return 1;
}

} // namespace

ZOA_Directory::ZOA_Directory() {
    m_valid = 1;
}

ZOA_Directory::~ZOA_Directory() = default;

void ZOA_Directory::SetDate(const ZOA_FILE_DATE* date) {
    if (date) m_date = *date;
}
void ZOA_Directory::SetUserName(const char* name) {
    norv::CopyText(m_userName, sizeof m_userName, name);
}
void ZOA_Directory::SetFullPath(const char* path) {
    norv::CopyText(m_fullPath, sizeof m_fullPath, path);
}
void ZOA_Directory::SetFileFilter(const char* filter) {
    norv::CopyText(m_fileFilter, sizeof m_fileFilter, filter);
}

// Returns the first match. AddItem does not refuse duplicates, so the later of two equal names can
// be reached only by walking the list.
tagZOA_DIR_ITEM* ZOA_Directory::Find(const tagZOA_DIR_LIST& list, const char* name) {
    if (!name) return nullptr;
    for (tagZOA_DIR_ITEM* item = list.first; item; item = item->next)
        if (std::strcmp(item->name, name) == 0) return item;
    return nullptr;
}

// *out is written only on a match and otherwise keeps its old value; out may be null for a plain
// test.
int ZOA_Directory::GetDir(const char* name, tagZOA_DIR_ITEM** out) const {
    tagZOA_DIR_ITEM* item = Find(m_dirList, name);
    if (item && out) *out = item;
    return item ? 1 : 0;
}

int ZOA_Directory::GetFile(const char* name, tagZOA_DIR_ITEM** out) const {
    tagZOA_DIR_ITEM* item = Find(m_fileList, name);
    if (item && out) *out = item;
    return item ? 1 : 0;
}

int ZOA_Directory::AddItem(tagZOA_DIR_LIST* list, const char* name) {
    if (!name) return 0;
    size_t length = std::strlen(name) + 1;
    // The item record and its name together must fit the data area of one pool page; a longer name
    // is refused before anything is allocated.
    if (length > ZOA_MEM_PAGE_DATA - sizeof(tagZOA_DIR_ITEM)) return 0;
    auto* item = reinterpret_cast<tagZOA_DIR_ITEM*>(m_stringPool.AllocBuffer(sizeof(tagZOA_DIR_ITEM)));
    char* copy = reinterpret_cast<char*>(m_stringPool.AllocBuffer(static_cast<uint32_t>(length)));
    // The list is touched only after both allocations have succeeded, so a failure leaves it as it
    // was.
    if (!item || !copy) return 0;
    std::memcpy(copy, name, length);
    item->name = copy;
    item->next = nullptr;
    // A null last means an empty list, whose first item sets both ends; later items are linked
    // behind last without a walk.
    if (list->last)
        list->last->next = item;
    else
        list->first = item;
    list->last = item;
    ++list->count;
    return 1;
}

void ZOA_Directory::ClearAll() {
    m_dirList = tagZOA_DIR_LIST();
    m_fileList = tagZOA_DIR_LIST();
    m_stringPool.ClearAll();
}

int ZOA_Directory::Parse(const char* path, const char* filter, uint32_t flags, uint32_t* error) {
    uint32_t ignored = 0;
    uint32_t& code = error ? *error : ignored;
    code = 0;
    ClearAll();
    if (!path || !*path) {
        code = EINVAL;
        return 0;
    }
    SetFullPath(path);
    SetFileFilter(filter ? filter : "");
    m_parseFlags = flags;
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        code = static_cast<uint32_t>(errno);
        return 0;
    }
    // On success the stream owns fd. When fdopendir fails, fd still has to be closed here, and
    // errno is saved first because close may change it.
    std::unique_ptr<DIR, DirectoryDirCloser> dir(::fdopendir(fd));
    if (!dir) {
        code = static_cast<uint32_t>(errno);
        ::close(fd);
        return 0;
    }
    if (flags & ZOA_DIR_PARSE_INFO) {
        ZOA_FILE_INFO info;
        // Failing to read the directory's own data does not fail the listing.
        if (ZOA_GetFileInfo(path, ZOA_FILE_INFO_OWNER, &info, nullptr)) {
            m_date = info.date;
            m_attributes = info.attributes;
            SetUserName(info.userName);
        }
    }
    // Names are copied because the next readdir may overwrite d_name, and they are collected first
    // because the lists can only append and so must be filled in sorted order.
    struct Entry {
        std::string name;
        bool directory;
    };
    std::vector<Entry> entries;
    for (;;) {
        // readdir returns null both at the end and on an error, and only an errno cleared
        // beforehand tells the two apart. After an error the names read so far are still listed,
        // but Parse returns 0.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) code = static_cast<uint32_t>(errno);
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (name[0] == '.' && !(flags & ZOA_DIR_PARSE_HIDDEN)) continue;
        norv::FileStat st;
        if (norv::StatEntry(::dirfd(dir.get()), name, &st) != 0) continue; // gone since readdir
        const bool isDir = S_ISDIR(st.mode);
        if (isDir ? !(flags & ZOA_DIR_PARSE_DIRS) : !(flags & ZOA_DIR_PARSE_FILES)) continue;
        // Filter and callback apply to files only; a subdirectory needs just its flag. The
        // callback sees names in the order readdir delivers them, before the sort, and only those
        // the filter let through.
        if (!isDir) {
            if (!directoryMatchesAll(m_fileFilter) && ::fnmatch(m_fileFilter, name, 0) != 0) continue;
            if (m_fileMatchCallback &&
                !m_fileMatchCallback(m_fullPath, name, norv::FileAttributesOf(st, name), m_fileMatchUserData))
                continue;
        }
        entries.push_back({name, isDir});
    }
    // std::string compares as unsigned bytes, so "Zeta" comes before "alpha" whatever the locale.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& e : entries) {
        if (!(e.directory ? AddDir(e.name.c_str()) : AddFile(e.name.c_str()))) {
            code = ENOMEM;
            break;
        }
    }
    return code == 0 ? 1 : 0;
}

// With "2024-05-17", pos 8 gives 17 and leaves "2024-05-", then pos 5 gives 5 and pos 0 gives
// 2024. A number of 70000 comes back as 4464.
uint16_t ZOA_Directory::GetDateTimeValue(char* text, uint32_t pos) {
    if (!text || pos > std::strlen(text)) return 0;
    uint16_t value = static_cast<uint16_t>(std::atol(text + pos));
    text[pos] = '\0';
    return value;
}

int ZOA_Directory::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    char signature[2 * ZOA_DIR_SIGNATURE_SIZE + 1] = {};
    static const char kHex[] = "0123456789abcdef";
    // The high half goes first, so byte 0xaf becomes "af". The zeroed array already holds the
    // terminator, and the length never exceeds 32 bytes, which is 64 digits.
    for (uint32_t i = 0; i < m_signatureLength; ++i) {
        signature[2 * i] = kHex[m_signature[i] >> 4];
        signature[2 * i + 1] = kHex[m_signature[i] & 0xf];
    }
    if (!obj->AddField("FullPath", m_fullPath) || !obj->AddField("FileFilter", m_fileFilter) ||
        !obj->AddField("ParseFlags", m_parseFlags) || !obj->AddField("Attributes", m_attributes) ||
        !obj->AddField("UserName", m_userName) || !obj->AddField("CreationTime", m_date.creationTime) ||
        !obj->AddField("ModificationTime", m_date.modificationTime) ||
        !obj->AddField("AccessTime", m_date.accessTime) || !obj->AddField("Signature", signature))
        return 0;
    return directoryListToObj(obj, "DirList", m_dirList) && directoryListToObj(obj, "FileList", m_fileList)
               ? 1
               : 0;
}

int ZOA_Directory::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    obj->GetField("FullPath", m_fullPath, sizeof m_fullPath);
    obj->GetField("FileFilter", m_fileFilter, sizeof m_fileFilter);
    obj->GetField("ParseFlags", &m_parseFlags);
    obj->GetField("Attributes", &m_attributes);
    obj->GetField("UserName", m_userName, sizeof m_userName);
    obj->GetField("CreationTime", &m_date.creationTime);
    obj->GetField("ModificationTime", &m_date.modificationTime);
    obj->GetField("AccessTime", &m_date.accessTime);
    char signature[2 * ZOA_DIR_SIGNATURE_SIZE + 2];
    if (obj->GetField("Signature", signature, sizeof signature)) {
        size_t length = std::strlen(signature);
        if (length % 2 != 0 || length > 2 * ZOA_DIR_SIGNATURE_SIZE) return 0;
        for (size_t i = 0; i < length / 2; ++i) {
            char pair[3] = {signature[2 * i], signature[2 * i + 1], '\0'};
            char* end = nullptr;
            unsigned long byte = std::strtoul(pair, &end, 16);
            // *end catches a bad second character, as in "4g". The first one needs isxdigit
            // because strtoul skips a leading space and accepts a sign, so " 5" or "+5" would
            // otherwise pass as 5.
            if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return 0;
            m_signature[i] = static_cast<unsigned char>(byte);
        }
        m_signatureLength = static_cast<uint32_t>(length / 2);
    }
    // One loop serves both lists through a pointer to the adding method. A missing list stays
    // empty, while a nested object or a name that cannot be added fails the call and leaves the
    // items added before it.
    for (auto [name, add] :
         {std::pair{"DirList", &ZOA_Directory::AddDir}, {"FileList", &ZOA_Directory::AddFile}}) {
        ZOA_ConfigObj* child = nullptr;
        if (!obj->GetField(name, &child)) continue;
        for (ZOA_Field* field = child->GetHead(); field; field = field->GetNext()) {
            if (field->IsObject() || !(this->*add)(field->GetValue() ? field->GetValue() : "")) return 0;
        }
    }
    return 1;
}
