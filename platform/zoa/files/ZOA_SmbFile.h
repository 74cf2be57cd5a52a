// The network-share back-end of ZOA_VirtualFile (libsmbclient, through norv::SmbClient): files of
// shares that are not mounted are read, never written; reports and moved files go to local paths.
// Writing calls fail with EROFS.
#pragma once

#include "zoa/files/ZOA_VirtualFile.h"

#include <string>

namespace norv {
struct SmbOpenFile;
}

class ZOA_SmbFile : public ZOA_VirtualFile {
public:
    ZOA_SmbFile() = default;
    ~ZOA_SmbFile() override;

    int Open(const char* path, uint32_t flags, uint32_t* error) override;
    int Read(void* buffer, uint32_t length, uint32_t* done, uint32_t* error) override;
    int Write(const void* buffer, uint32_t length, uint32_t* done, uint32_t* error) override;
    int ReadString(char* buffer, uint32_t size, uint32_t* error) override;
    int WriteString(const char*) override { return 0; }
    int Seek(uint32_t high, uint32_t low, uint32_t* error) override;
    int GetCurrentPos(uint64_t* position) override;
    int GetCurrentPos(uint32_t* high, uint32_t* low) override;
    int GetFileSize(uint64_t* size, uint32_t* error) override;
    int SetFileSize(uint64_t size, uint32_t* error) override;
    int GetProperties(uint32_t* first, uint32_t* second, uint64_t* third) override;
    uint32_t GetHardLinks() override { return m_file ? m_openStat.hardLinks : 0; }
    int Flush() override { return m_file ? 1 : 0; }
    int IsEof() override { return m_eof ? 1 : 0; }
    int WriteStringEx(const char*, ...) override __attribute__((format(printf, 2, 3))) { return 0; }
    int ReadAt(void* buffer, uint32_t length, uint64_t offset, uint32_t* done, uint32_t* error) override;
    int GetStat(norv::FileStat* stat, uint32_t* error) override;
    const norv::FileStat* GetOpenStat() const override { return m_file ? &m_openStat : nullptr; }
    int Close(uint32_t* error) override;

private:
    int Fail(uint32_t code, uint32_t* error);

    norv::SmbOpenFile* m_file = nullptr; // closed and freed by Close
    std::string m_path;
    uint64_t m_position = 0;
    bool m_eof = false;
    norv::FileStat m_openStat;
};
