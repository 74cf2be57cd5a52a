/*
 * Scans one directory into a list of owned file records, orders them, and unlinks from disk those
 * still listed. To keep the newest files, a caller runs Update, sorts by modification time
 * descending, drops the files to keep from the head and then calls DeleteFiles: with 10 matches
 * and 3 dropped, up to 7 are unlinked. Sorting and deleting first empty the list into a vector,
 * then put back what should remain.
 */
#include "zoa/files/ZOA_FileList.h"

#include "zoa/files/ZOA_PathUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <new>
#include <unistd.h>

namespace norv {

namespace {

struct FileListDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Strict weak order of one sort; ties fall back to names.
bool FileListBefore(const ZOA_FileInfo* a, const ZOA_FileInfo* b, uint32_t mode, bool descending) {
    uint64_t ka = 0, kb = 0;
    switch (mode) {
    case ZOA_FILE_SORT_SIZE:
        ka = a->GetSize(), kb = b->GetSize();
        break;
    case ZOA_FILE_SORT_MODIFICATION_TIME:
        ka = a->GetModificationTime(), kb = b->GetModificationTime();
        break;
    case ZOA_FILE_SORT_CREATION_TIME:
        ka = a->GetCreationTime(), kb = b->GetCreationTime();
        break;
    // A name sort leaves both keys 0, so the decision falls to the names below.
    default:
        break;
    }
    if (ka != kb) return descending ? ka > kb : ka < kb;
    const int byName = std::strcmp(a->GetName(), b->GetName());
    // Only a name sort reverses the names: 5-byte files a.html and b.html keep that order in a
    // size sort, ascending or descending. Equal names give false both ways, as std::sort requires.
    return mode == ZOA_FILE_SORT_NAME && descending ? byName > 0 : byName < 0;
}

// True while path still names, without following a link, the regular file that was listed.
bool FileListStillSame(const ZOA_FileInfo& file) {
    FileStat st;
    if (StatEntry(AT_FDCWD, file.GetFullPath(), &st) != 0) return false;
    // An inode number is unique only within one device, so both must match. Size and times are not
    // compared: a file rewritten in place still counts as the same.
    return S_ISREG(st.mode) && st.device == file.GetInfo().device && st.inode == file.GetInfo().inode;
}

} // namespace

} // namespace norv

ZOA_FileList::ZOA_FileList() = default;

ZOA_FileList::~ZOA_FileList() {
    ClearFiles();
}

std::vector<ZOA_FileInfo*> ZOA_FileList::TakeFiles() {
    std::vector<ZOA_FileInfo*> files;
    files.reserve(Count());
    ZOA_FileInfo* file = nullptr;
    while (GetHeadItem(&file)) {
        files.push_back(file);
        // Drops only the list's entry; the record lives on through the pointer in the vector.
        DeleteHeadItem();
    }
    return files;
}

// Appends the files in order; a file that cannot be added is deleted. 0 when one could not.
int ZOA_FileList::PutFiles(const std::vector<ZOA_FileInfo*>& files) {
    int all = 1;
    for (ZOA_FileInfo* file : files) {
        if (!AddItemToTail(file, file->GetName())) {
            file->Destroy();
            all = 0;
        }
    }
    return all;
}

void ZOA_FileList::ClearFiles() {
    for (ZOA_FileInfo* file : TakeFiles())
        file->Destroy();
    Clear();
}

int ZOA_FileList::Update(const char* directory, const char* pattern) {
    ClearFiles();
    m_lastError = 0;
    if (!directory || !*directory || !pattern) {
        m_lastError = EINVAL;
        return 0;
    }
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = static_cast<uint32_t>(errno);
        return 0;
    }
    std::unique_ptr<DIR, norv::FileListDirCloser> dir(::fdopendir(fd));
    if (!dir) {
        // errno is saved before close can change it. Closing by hand is right only here: after a
        // successful fdopendir, closedir closes the descriptor.
        m_lastError = static_cast<uint32_t>(errno);
        ::close(fd);
        return 0;
    }
    const std::string base = directory;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const struct dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) m_lastError = static_cast<uint32_t>(errno);
            break;
        }
        // Some file systems report no type, so DT_UNKNOWN passes here and the stat below decides.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        if (::fnmatch(pattern, entry->d_name, FNM_PERIOD) != 0) continue;
        norv::FileStat st;
        // An entry that vanished since readdir is skipped without an error.
        if (norv::StatEntry(::dirfd(dir.get()), entry->d_name, &st) != 0 || !S_ISREG(st.mode)) continue;
        ZOA_FILE_INFO info;
        norv::FillFileInfo(st, entry->d_name, &info);
        ZOA_FileInfo* file = new (std::nothrow) ZOA_FileInfo(base, entry->d_name, info);
        if (!file || !AddItemToTail(file, file->GetName())) {
            ZOA_Destroy(file);
            m_lastError = ENOMEM;
            break;
        }
    }
    return m_lastError == 0 ? 1 : 0;
}

int ZOA_FileList::Sort(uint32_t mode, uint32_t order) {
    // Checked before the list is taken apart, so a refused call leaves it as it was.
    if (mode < ZOA_FILE_SORT_NAME || mode > ZOA_FILE_SORT_CREATION_TIME || order > ZOA_FILE_SORT_DESCENDING)
        return 0;
    std::vector<ZOA_FileInfo*> files = TakeFiles();
    const bool descending = order == ZOA_FILE_SORT_DESCENDING;
    std::sort(files.begin(), files.end(), [mode, descending](const ZOA_FileInfo* a, const ZOA_FileInfo* b) {
        return norv::FileListBefore(a, b, mode, descending);
    });
    m_sortMode = mode;
    m_sortOrder = order;
    return PutFiles(files);
}

int ZOA_FileList::RemoveFilesFromHead(uint32_t count) {
    ZOA_FileInfo* file = nullptr;
    for (uint32_t i = 0; i < count && GetHeadItem(&file); ++i) {
        DeleteHeadItem();
        file->Destroy();
    }
    return 1;
}

int ZOA_FileList::DeleteFiles() {
    m_lastError = 0;
    std::vector<ZOA_FileInfo*> stayed;
    for (ZOA_FileInfo* file : TakeFiles()) {
        if (!norv::FileListStillSame(*file)) {
            // A file already gone from disk lands here too, since its stat fails. The loop goes on
            // after a failure, so m_lastError ends as the last one.
            m_lastError = ESTALE;
            stayed.push_back(file);
        } else if (::unlink(file->GetFullPath()) != 0) {
            m_lastError = static_cast<uint32_t>(errno);
            stayed.push_back(file);
        } else {
            file->Destroy();
        }
    }
    PutFiles(stayed);
    return m_lastError == 0 ? 1 : 0;
}
