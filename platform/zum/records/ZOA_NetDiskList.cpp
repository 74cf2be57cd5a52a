/*
 * Keeps drives under share name and disk id, finds them regardless of letter case, and stores them
 * beside a counter, NextDiskId.
 */
#include "zum/records/ZOA_NetDiskList.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Text.h"

int ZOA_NetDiskList::GetDiskNoCase(const char* shareName, ZOA_NetDisk** out) const {
    if (!shareName) return 0;
    for (const ZOA_ListItem<ZOA_NetDisk*>& item : *this) {
        ZOA_NetDisk* disk = item.GetData();
        // Compares the drive's own share name rather than the item name; the first match wins.
        if (disk && ZOA_StrCompareNoCase(disk->GetShareName(), shareName) == 0) {
            // A null out is allowed, for a plain existence test.
            if (out) *out = disk;
            return 1;
        }
    }
    return 0;
}

int ZOA_NetDiskList::AddDisk(ZOA_NetDisk* disk) {
    if (!disk) return 0;
    return AddItemToTail(disk, disk->GetShareName(), disk->GetDiskId());
}

int ZOA_NetDiskList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj || !obj->AddField("NextDiskId", m_nextDiskId)) return 0;
    return norv::WriteRecordList(
        *this, obj, [](const ZOA_NetDisk* disk, ZOA_ConfigObj* child) { return disk->Serialize(child); });
}

int ZOA_NetDiskList::Deserialize(ZOA_ConfigObj* obj) {
    ClearAll();
    if (!obj) return 0;
    obj->GetField("NextDiskId", &m_nextDiskId);
    int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_NetDisk(); },
        [](ZOA_NetDisk* disk, ZOA_ConfigObj* child) { return disk->Deserialize(child); });
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_NetDiskList::Deserialize: Cannot read network drive");
        // Drops the drives read before the bad one, so a failed read leaves an empty list, not a
        // partial one.
        ClearAll();
    }
    return ok;
}
