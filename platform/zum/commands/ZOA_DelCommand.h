// The file delete command: inputs and how files are deleted (wiped or not).
//
// Stored form: the base fields (ZUM_Command), one field per member named as the member, and the
// inputs (ZUM_Command::SerializeInputs). Copies go through that form (SetContent, Clone).
#pragma once

#include "zum/commands/ZUM_Command.h"

class ZOA_DelCommand : public ZUM_Command {
public:
    explicit ZOA_DelCommand(ZUM_ConfigUser* user);
    ~ZOA_DelCommand() override;

    int Serialize(ZOA_ConfigObj* obj) override;
    int Deserialize(ZOA_ConfigObj* obj) override;
    // Mode 1: file delay 5, block delay 1; mode 2: 50 and 20; any other: 0 and 0. Returns 1.
    int SetPerfMode(uint32_t mode) override;
    uint32_t GetPerfMode() const override { return m_perfMode; }
    uint32_t GetFileDelay() const override { return m_fileDelay; }
    uint32_t GetBlockDelay() const override { return m_blockDelay; }

    int SetContent(ZOA_DelCommand* other);
    ZOA_DelCommand* Clone();

    int GetInputCounts(uint32_t* dirs, uint32_t* files) const;
    int AddInputDir(const char* path) { return path ? m_inputs.AddItemToTail(ZUM_INPUT_DIRECTORY, path) : 0; }
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }

    int GetDeleteEmptyDirs() const { return m_deleteEmptyDirs; }
    void SetDeleteEmptyDirs(int value) { m_deleteEmptyDirs = value; }
    int GetWipe() const { return m_wipe; }
    void SetWipe(int value) { m_wipe = value; }
    uint32_t GetWipeMode() const { return m_wipeMode; }
    void SetWipeMode(uint32_t value) { m_wipeMode = value; }
    uint32_t GetMaxScanThreads() const { return m_maxScanThreads; }
    void SetMaxScanThreads(uint32_t value) { m_maxScanThreads = value; }
    uint32_t GetDirScanMode() const { return m_dirScanMode; }
    void SetDirScanMode(uint32_t value) { m_dirScanMode = value; }
    uint32_t GetStreamCount() const { return m_streamCount; }
    void SetStreamCount(uint32_t value) { m_streamCount = value; }
    void SetBlockDelay(uint32_t value) { m_blockDelay = value; }
    void SetFileDelay(uint32_t value) { m_fileDelay = value; }

private:
    int m_deleteEmptyDirs = 0;
    int m_wipe = 0;
    uint32_t m_wipeMode = 0;
    uint32_t m_maxScanThreads = 2;
    uint32_t m_dirScanMode = 0;
    uint32_t m_streamCount = 1;
    uint32_t m_blockDelay = 0;
    uint32_t m_fileDelay = 0;
    uint32_t m_perfMode = 0;
    ZOA_List<uint32_t> m_inputs;
};
