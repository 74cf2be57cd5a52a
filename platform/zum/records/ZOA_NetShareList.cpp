/*
 * Adds shares to the owning list and converts the list to and from its configuration form, leaving
 * the form of each share to ZOA_NetShareInfo.
 */
#include "zum/records/ZOA_NetShareList.h"

#include "zoa/core/ZOA_Report.h"

// A null share is refused. Name and id are taken from the share now, so fill it in first.
int ZOA_NetShareList::AddShare(ZOA_NetShareInfo* share) {
    if (!share) return 0;
    return AddItemToTail(share, share->GetShareName(), share->GetShareId());
}

int ZOA_NetShareList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj || !obj->AddField("NextShareId", m_nextShareId)) return 0;
    return norv::WriteRecordList(*this, obj, [](const ZOA_NetShareInfo* share, ZOA_ConfigObj* child) {
        return share->Serialize(child);
    });
}

int ZOA_NetShareList::Deserialize(ZOA_ConfigObj* obj) {
    ClearAll();
    if (!obj) return 0;
    obj->GetField("NextShareId", &m_nextShareId);
    int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_NetShareInfo(); },
        [](ZOA_NetShareInfo* share, ZOA_ConfigObj* child) { return share->Deserialize(child); });
    // Drops the shares read before the bad one, so no partial list remains.
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_NetShareList::Deserialize: Cannot read network share");
        ClearAll();
    }
    return ok;
}
