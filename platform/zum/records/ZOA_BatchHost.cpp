/*
 * Appends shares to a host under ids the share list hands out, and saves or restores the host with
 * those shares through a configuration object.
 */
#include "zum/records/ZOA_BatchHost.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/RecordForm.h"

void ZOA_BatchHost::SetHostName(const char* name) {
    norv::CopyText(m_hostName, sizeof m_hostName, name);
}

int ZOA_BatchHost::AddShare(const char* path) {
    if (!path || !*path) return 0;
    uint32_t id = m_shareList.GetNextItemId();
    return m_shareList.AddItemToTail(id, path, &id);
}

int ZOA_BatchHost::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj || !obj->AddField("HostId", m_hostId) || !obj->AddField("HostName", m_hostName)) return 0;
    return norv::SerializeIdList(obj, "ShareList", m_shareList);
}

// A form without a HostName is accepted here; ZOA_BatchCommand::Deserialize is what rejects a host
// whose name is empty.
int ZOA_BatchHost::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    m_shareList.Clear();
    obj->GetField("HostId", &m_hostId);
    obj->GetField("HostName", m_hostName, sizeof m_hostName);
    return norv::DeserializeIdList(obj, "ShareList", &m_shareList);
}
