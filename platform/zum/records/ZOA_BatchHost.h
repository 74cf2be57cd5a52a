// One host of a batch command with the network shares to search on it.
// Share list: item name = share path, item id and value = the share's id within the host.
#pragma once

#include "zoa/core/ZOA_List.h"

class ZOA_ConfigObj;

class ZOA_BatchHost : public ZOA_Object {
public:
    ZOA_BatchHost() { m_valid = 1; }

    uint32_t GetHostId() const { return m_hostId; }
    void SetHostId(uint32_t id) { m_hostId = id; }
    const char* GetHostName() const { return m_hostName; }
    void SetHostName(const char* name);
    ZOA_List<uint32_t>* GetShareList() { return &m_shareList; }
    uint32_t GetShareCount() const { return m_shareList.Count(); }
    // Appends a share under the next share id. 1, or 0 for a null or empty path or without memory.
    int AddShare(const char* path);

    // Keys "HostId", "HostName" and the child "ShareList" (the id list of RecordForm.h).
    int Serialize(ZOA_ConfigObj* obj) const;
    // Empties the share list first; absent keys leave their fields.
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_hostId = ZOA_NO_ID;
    char m_hostName[ZOA_MAX_NAME] = {};
    ZOA_List<uint32_t> m_shareList;
};
