// The file copy (or move) command: sources, destination and how files are copied.
//
// Stored form: the base fields (ZUM_Command), one field per member named as the member, and the
// inputs (ZUM_Command::SerializeInputs). Copies go through that form (SetContent, Clone).
#pragma once

#include "zum/commands/ZUM_Command.h"

// Flags inside CopyMetaData.
inline constexpr uint32_t ZOA_COPY_SHOW_PROGRESS = 0x40;
inline constexpr uint32_t ZOA_COPY_VERIFY = 0x80;
inline constexpr uint32_t ZOA_COPY_COMPRESSED = 0x400;
// Metadata whose copying needs administrator rights (owner, permissions, extended attributes).
inline constexpr uint32_t ZOA_COPY_ADMIN_METADATA = 0x2 | 0x8 | 0x20;

class ZOA_CopyCommand : public ZUM_Command {
public:
    explicit ZOA_CopyCommand(ZUM_ConfigUser* user);
    ~ZOA_CopyCommand() override;

    int Serialize(ZOA_ConfigObj* obj) override;
    // Empties the inputs, then reads the stored form; an absent key keeps its value.
    int Deserialize(ZOA_ConfigObj* obj) override;
    // Mode 1: file delay 5, block delay 1; mode 2: 50 and 20; any other: 0 and 0. Returns 1.
    int SetPerfMode(uint32_t mode) override;
    uint32_t GetPerfMode() const override { return m_perfMode; }
    uint32_t GetFileDelay() const override { return m_fileDelay; }
    uint32_t GetBlockDelay() const override { return m_blockDelay; }

    // Becomes a copy of other through the stored form; 0 on failure.
    int SetContent(ZOA_CopyCommand* other);
    // A new copy for the same user configuration, or null; the caller owns it.
    ZOA_CopyCommand* Clone();

    // Counts the inputs of type 0 into *dirs and the others into *files; 1.
    int GetInputCounts(uint32_t* dirs, uint32_t* files) const;
    // Appends a directory input without looking for an equal one.
    int AddInputDir(const char* path) { return path ? m_inputs.AddItemToTail(ZUM_INPUT_DIRECTORY, path) : 0; }
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }

    // The flag bits of CopyMetaData as they are (0x400, 0x80, 0x40 when set).
    uint32_t IsCompressedCopy() const { return m_copyMetaData & ZOA_COPY_COMPRESSED; }
    uint32_t GetVerify() const { return m_copyMetaData & ZOA_COPY_VERIFY; }
    uint32_t GetShowProgress() const { return m_copyMetaData & ZOA_COPY_SHOW_PROGRESS; }
    void SetCompressedCopy(int on) { SetMetaDataFlag(ZOA_COPY_COMPRESSED, on); }
    void SetVerify(int on) { SetMetaDataFlag(ZOA_COPY_VERIFY, on); }
    void SetShowProgress(int on) { SetMetaDataFlag(ZOA_COPY_SHOW_PROGRESS, on); }
    void AddMetaDataFlags(uint32_t flags) { m_copyMetaData |= flags; }
    int AreAdminPrivilegesRequired() const { return m_copyMetaData & ZOA_COPY_ADMIN_METADATA ? 1 : 0; }

    int IsMove() const { return m_move; }
    void SetMove(int value) { m_move = value; }
    uint32_t GetMaxScanThreads() const { return m_maxScanThreads; }
    void SetMaxScanThreads(uint32_t value) { m_maxScanThreads = value; }
    uint32_t GetStreamCount() const { return m_streamCount; }
    void SetStreamCount(uint32_t value) { m_streamCount = value; }
    uint32_t GetOverwriteMode() const { return m_overwriteMode; }
    void SetOverwriteMode(uint32_t value) { m_overwriteMode = value; }
    uint32_t GetNamingMode() const { return m_namingMode; }
    void SetNamingMode(uint32_t value) { m_namingMode = value; }
    void SetBlockDelay(uint32_t value) { m_blockDelay = value; }
    void SetFileDelay(uint32_t value) { m_fileDelay = value; }
    uint32_t GetCopyMetaData() const { return m_copyMetaData; }
    void SetCopyMetaData(uint32_t value) { m_copyMetaData = value; }
    uint32_t GetCopyMode() const { return m_copyMode; }
    void SetCopyMode(uint32_t value) { m_copyMode = value; }
    uint32_t GetVerifyMode() const { return m_verifyMode; }
    void SetVerifyMode(uint32_t value) { m_verifyMode = value; }
    uint32_t GetRetryCount() const { return m_retryCount; }
    void SetRetryCount(uint32_t value) { m_retryCount = value; }
    uint32_t GetRetryDelay() const { return m_retryDelay; }
    void SetRetryDelay(uint32_t value) { m_retryDelay = value; }
    uint32_t GetBufferSize() const { return m_bufferSize; }
    void SetBufferSize(uint32_t value) { m_bufferSize = value; }
    uint32_t GetBufferAlignment() const { return m_bufferAlignment; }
    void SetBufferAlignment(uint32_t value) { m_bufferAlignment = value; }
    const char* GetDestDir() const { return m_destDir; }
    void SetDestDir(const char* text) { norv::CopyText(m_destDir, sizeof m_destDir, text ? text : ""); }

private:
    void SetMetaDataFlag(uint32_t flag, int on) {
        m_copyMetaData = on ? m_copyMetaData | flag : m_copyMetaData & ~flag;
    }

    int m_move = 0;
    uint32_t m_maxScanThreads = 2;
    uint32_t m_streamCount = 1;
    uint32_t m_overwriteMode = 0;
    uint32_t m_namingMode = 0;
    uint32_t m_blockDelay = 0;
    uint32_t m_fileDelay = 0;
    uint32_t m_perfMode = 0;
    uint32_t m_copyMetaData = 0;
    uint32_t m_copyMode = 0;
    uint32_t m_verifyMode = 0;
    uint32_t m_retryCount = 0;
    uint32_t m_retryDelay = 0;
    uint32_t m_bufferSize = 1u << 20;
    uint32_t m_bufferAlignment = 4096;
    ZOA_List<uint32_t> m_inputs;
    char m_destDir[ZOA_MAX_PATH] = {};
};
