/*
 * Stores, restores and copies the delete command, with its keys listed by hand in Serialize and
 * again in Deserialize. The two lists must stay in step, since SetContent and Clone carry over
 * only what passes through both. Pace and input counting work on the members alone and need no
 * stored form.
 */
#include "zum/commands/ZOA_DelCommand.h"

#include "zum/commands/CommandCopy.h"
#include "zum/records/RecordForm.h"

ZOA_DelCommand::ZOA_DelCommand(ZUM_ConfigUser* user) : ZUM_Command(user) {}

ZOA_DelCommand::~ZOA_DelCommand() = default;

// The mode is kept unchecked: 7 stays 7 and sets both delays to 0.
int ZOA_DelCommand::SetPerfMode(uint32_t mode) {
    m_perfMode = mode;
    m_fileDelay = mode == 1 ? 5 : mode == 2 ? 50 : 0;
    m_blockDelay = mode == 1 ? 1 : mode == 2 ? 20 : 0;
    return 1;
}

// Counts afresh on each call, so changes made through GetInputs show at once.
int ZOA_DelCommand::GetInputCounts(uint32_t* dirs, uint32_t* files) const {
    uint32_t d = 0, f = 0;
    for (const ZOA_ListItem<uint32_t>& item : m_inputs)
        ++(item.GetData() == ZUM_INPUT_DIRECTORY ? d : f);
    if (dirs) *dirs = d;
    if (files) *files = f;
    return 1;
}

int ZOA_DelCommand::Serialize(ZOA_ConfigObj* obj) {
    if (!ZUM_Command::Serialize(obj)) return 0;
    bool ok = obj->AddField("DeleteEmptyDirs", int32_t(m_deleteEmptyDirs)) &&
              obj->AddField("Wipe", int32_t(m_wipe)) && obj->AddField("WipeMode", m_wipeMode) &&
              obj->AddField("MaxScanThreads", m_maxScanThreads) &&
              obj->AddField("DirScanMode", m_dirScanMode) && obj->AddField("StreamCount", m_streamCount) &&
              obj->AddField("BlockDelay", m_blockDelay) && obj->AddField("FileDelay", m_fileDelay) &&
              obj->AddField("PerfMode", m_perfMode);
    return ok && SerializeInputs(obj, &m_inputs) ? 1 : 0;
}

// Clears before reading, so a failure does not bring the old inputs back. Missing settings keep
// their present values.
int ZOA_DelCommand::Deserialize(ZOA_ConfigObj* obj) {
    m_inputs.Clear();
    ClearAll();
    if (!ZUM_Command::Deserialize(obj)) return 0;
    obj->GetField("DeleteEmptyDirs", &m_deleteEmptyDirs);
    obj->GetField("Wipe", &m_wipe);
    obj->GetField("WipeMode", &m_wipeMode);
    obj->GetField("MaxScanThreads", &m_maxScanThreads);
    obj->GetField("DirScanMode", &m_dirScanMode);
    obj->GetField("StreamCount", &m_streamCount);
    obj->GetField("BlockDelay", &m_blockDelay);
    obj->GetField("FileDelay", &m_fileDelay);
    obj->GetField("PerfMode", &m_perfMode);
    return DeserializeInputs(obj, &m_inputs);
}

int ZOA_DelCommand::SetContent(ZOA_DelCommand* other) {
    return norv::CopyCommandContent(this, other);
}

// Returns a separate object that the caller must destroy, or null.
ZOA_DelCommand* ZOA_DelCommand::Clone() {
    return norv::CloneCommand(this);
}
