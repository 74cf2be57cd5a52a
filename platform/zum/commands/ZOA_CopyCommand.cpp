/*
 * Writes and reads the copy command's settings key by key, then its inputs, and copies commands
 * through that form. The keys are listed by hand in both Serialize and Deserialize, so a new
 * member needs a line in each, or copies lose its value. The delays are stored beside the mode
 * they may come from, so values set by hand after SetPerfMode are kept.
 */
#include "zum/commands/ZOA_CopyCommand.h"

#include "zum/commands/CommandCopy.h"
#include "zum/records/RecordForm.h"

ZOA_CopyCommand::ZOA_CopyCommand(ZUM_ConfigUser* user) : ZUM_Command(user) {}

ZOA_CopyCommand::~ZOA_CopyCommand() = default;

// Mode 1 waits 5 between files here, against 1 in the classification command.
int ZOA_CopyCommand::SetPerfMode(uint32_t mode) {
    m_perfMode = mode;
    m_fileDelay = mode == 1 ? 5 : mode == 2 ? 50 : 0;
    m_blockDelay = mode == 1 ? 1 : mode == 2 ? 20 : 0;
    return 1;
}

// Either pointer may be null when that count is not wanted.
int ZOA_CopyCommand::GetInputCounts(uint32_t* dirs, uint32_t* files) const {
    uint32_t d = 0, f = 0;
    // The conditional picks the counter itself, which is then incremented: two directories and one
    // other input give d = 2 and f = 1.
    for (const ZOA_ListItem<uint32_t>& item : m_inputs)
        ++(item.GetData() == ZUM_INPUT_DIRECTORY ? d : f);
    if (dirs) *dirs = d;
    if (files) *files = f;
    return 1;
}

int ZOA_CopyCommand::Serialize(ZOA_ConfigObj* obj) {
    if (!ZUM_Command::Serialize(obj)) return 0;
    bool ok = obj->AddField("Move", int32_t(m_move)) && obj->AddField("MaxScanThreads", m_maxScanThreads) &&
              obj->AddField("StreamCount", m_streamCount) &&
              obj->AddField("OverwriteMode", m_overwriteMode) && obj->AddField("NamingMode", m_namingMode) &&
              obj->AddField("BlockDelay", m_blockDelay) && obj->AddField("FileDelay", m_fileDelay) &&
              obj->AddField("PerfMode", m_perfMode) && obj->AddField("CopyMetaData", m_copyMetaData) &&
              obj->AddField("CopyMode", m_copyMode) && obj->AddField("VerifyMode", m_verifyMode) &&
              obj->AddField("RetryCount", m_retryCount) && obj->AddField("RetryDelay", m_retryDelay) &&
              obj->AddField("BufferSize", m_bufferSize) &&
              obj->AddField("BufferAlignment", m_bufferAlignment) && obj->AddField("DestDir", m_destDir);
    // The chain above stops at the first field that fails, and the inputs are then not written.
    return ok && SerializeInputs(obj, &m_inputs) ? 1 : 0;
}

// Only the base fields and the inputs decide the result. A key missing from the form passes
// unnoticed, so in a new command the buffer size stays 1048576.
int ZOA_CopyCommand::Deserialize(ZOA_ConfigObj* obj) {
    m_inputs.Clear();
    ClearAll();
    if (!ZUM_Command::Deserialize(obj)) return 0;
    obj->GetField("Move", &m_move);
    obj->GetField("MaxScanThreads", &m_maxScanThreads);
    obj->GetField("StreamCount", &m_streamCount);
    obj->GetField("OverwriteMode", &m_overwriteMode);
    obj->GetField("NamingMode", &m_namingMode);
    obj->GetField("BlockDelay", &m_blockDelay);
    obj->GetField("FileDelay", &m_fileDelay);
    obj->GetField("PerfMode", &m_perfMode);
    obj->GetField("CopyMetaData", &m_copyMetaData);
    obj->GetField("CopyMode", &m_copyMode);
    obj->GetField("VerifyMode", &m_verifyMode);
    obj->GetField("RetryCount", &m_retryCount);
    obj->GetField("RetryDelay", &m_retryDelay);
    obj->GetField("BufferSize", &m_bufferSize);
    obj->GetField("BufferAlignment", &m_bufferAlignment);
    norv::ReadRecordText(obj, "DestDir", m_destDir, sizeof m_destDir);
    return DeserializeInputs(obj, &m_inputs);
}

int ZOA_CopyCommand::SetContent(ZOA_CopyCommand* other) {
    return norv::CopyCommandContent(this, other);
}

ZOA_CopyCommand* ZOA_CopyCommand::Clone() {
    return norv::CloneCommand(this);
}
