// The local-file-system back-end of ZOA_VirtualFile: one descriptor, 64-bit positions,
// large positioned reads, and a small line buffer for ReadString.
#pragma once

#include "zoa/files/ZOA_VirtualFile.h"

#include <memory>

class ZOA_LocalFile : public ZOA_VirtualFile {
public:
    ZOA_LocalFile() = default;
    ~ZOA_LocalFile() override;

    int Open(const char* path, uint32_t flags, uint32_t* error) override;
    // Opens for reading without a look at the file and takes known for its open stat: the caller
    // vouches for size, identity and type (a regular file), and its reads check the size.
    int Open(const char* path, uint32_t flags, const norv::FileStat& known, uint32_t* error);
    int Read(void* buffer, uint32_t length, uint32_t* done, uint32_t* error) override;
    int Write(const void* buffer, uint32_t length, uint32_t* done, uint32_t* error) override;
    int ReadString(char* buffer, uint32_t size, uint32_t* error) override;
    int WriteString(const char* text) override;
    int Seek(uint32_t high, uint32_t low, uint32_t* error) override;
    int GetCurrentPos(uint64_t* position) override;
    int GetCurrentPos(uint32_t* high, uint32_t* low) override;
    int GetFileSize(uint64_t* size, uint32_t* error) override;
    int SetFileSize(uint64_t size, uint32_t* error) override;
    int GetProperties(uint32_t* first, uint32_t* second, uint64_t* third) override;
    uint32_t GetHardLinks() override;
    int Flush() override;
    int IsEof() override { return m_eof ? 1 : 0; }
    int WriteStringEx(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    int ReadAt(void* buffer, uint32_t length, uint64_t offset, uint32_t* done, uint32_t* error) override;
    int GetStat(norv::FileStat* stat, uint32_t* error) override;
    // Null also when opened with ZOA_FILE_NO_STAT and no known stat.
    const norv::FileStat* GetOpenStat() const override {
        return m_fd >= 0 && m_hasOpenStat ? &m_openStat : nullptr;
    }
    int Close(uint32_t* error) override;

    int GetDescriptor() const { return m_fd; }
    // Code of the last failure of the calls that have no error out-parameter.
    uint32_t GetLastError() const { return m_lastError; }

private:
    int Fail(uint32_t code, uint32_t* error);
    // Gives unread buffered line bytes back to the descriptor's position.
    int DropLineBuffer(uint32_t* error);
    int FillLineBuffer(uint32_t* error);

    int m_fd = -1;
    bool m_eof = false;
    bool m_hasOpenStat = false;
    uint32_t m_lastError = 0;
    norv::FileStat m_openStat;
    std::unique_ptr<char[]> m_line;
    uint32_t m_linePos = 0;
    uint32_t m_lineLen = 0;
};
