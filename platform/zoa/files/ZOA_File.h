// The system's file handle: owns one platform file object and forwards every operation to it,
// so that callers get the same object shape whatever back-end stands behind the file.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/files/ZOA_VirtualFile.h"

class ZOA_File : public ZOA_VirtualFile, public ZOA_Object {
public:
    ZOA_File();
    ~ZOA_File() override;

    void Destroy() override { delete this; }

    // Keeps the flags and makes a fresh platform file object for the path (an earlier one is
    // closed and released first); 0 with ZOA_ERR_NO_FILE_OBJECT when none can be made.
    int Open(const char* path, uint32_t flags, uint32_t* error) override;

    // Each of these fails (0) without a platform file; otherwise it is the platform file's.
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
    int IsEof() override;
    int WriteStringEx(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    int ReadAt(void* buffer, uint32_t length, uint64_t offset, uint32_t* done, uint32_t* error) override;
    int GetStat(norv::FileStat* stat, uint32_t* error) override;
    const norv::FileStat* GetOpenStat() const override;
    int Close(uint32_t* error) override;

    // Moves to a 64-bit position.
    int SetPos(uint64_t position, uint32_t* error);
    // The position; 0x00000000FFFFFFFF when it cannot be had.
    uint64_t GetPos();
    // The high half of the position; 0xFFFFFFFF when it cannot be had.
    uint32_t GetPosHigh();
    ZOA_VirtualFile* GetVirtualFile() { return m_file; }
    uint32_t GetOpenFlags() const { return m_openFlags; }

    // Writes the UTF-8 byte-order mark. Only at the start of the file: elsewhere it would be a
    // stray character in the middle of the text, so it fails there with EINVAL.
    int AddHeaderUtf8(uint32_t* error);

private:
    ZOA_VirtualFile* m_file = nullptr;
    uint32_t m_openFlags = 0;
};
