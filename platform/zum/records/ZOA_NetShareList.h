// The product's network shares ("NetShares" in the user configuration): item name = share name,
// item id = share id. The list owns its shares; it is copied only through SetContent/Clone.
#pragma once

#include "zum/records/OwningRecordList.h"
#include "zum/records/ZOA_NetShareInfo.h"

class ZOA_NetShareList : public norv::OwningRecordList<ZOA_NetShareList, ZOA_NetShareInfo> {
public:
    ZOA_NetShareList() = default;

    int IsShareExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    int GetShare(const char* name, ZOA_NetShareInfo** out) const { return name ? GetItem(name, out) : 0; }
    int GetShare(uint32_t id, ZOA_NetShareInfo** out) const { return GetItem(id, out); }
    // Appends a share named by its share name with its share id; owned on success.
    int AddShare(ZOA_NetShareInfo* share);

    // The list's own value: the id the next new share receives.
    uint32_t GetNextShareId() const { return m_nextShareId; }
    void SetNextShareId(uint32_t id) { m_nextShareId = id; }

    // Field "NextShareId" and one child per share. Deserialize empties the list first (empty
    // again after a bad child, result 0).
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_nextShareId = 0;
};
