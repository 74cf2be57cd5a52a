// The user's mapped network drives: item name = share name, item id = drive id. The list owns its
// drives; it is copied only through SetContent/Clone (configuration-object form).
#pragma once

#include "zum/records/OwningRecordList.h"
#include "zum/records/ZOA_NetDisk.h"

class ZOA_NetDiskList : public norv::OwningRecordList<ZOA_NetDiskList, ZOA_NetDisk> {
public:
    ZOA_NetDiskList() = default;

    // By exact, case-sensitive item name; a null name gives 0.
    int IsDiskExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    int GetDisk(const char* name, ZOA_NetDisk** out) const { return name ? GetItem(name, out) : 0; }
    int GetDisk(uint32_t id, ZOA_NetDisk** out) const { return GetItem(id, out); }
    // The first drive from the head whose ShareName equals shareName without regard to ASCII case.
    int GetDiskNoCase(const char* shareName, ZOA_NetDisk** out) const;
    // Appends a drive named by its share name with its drive id; owned on success.
    int AddDisk(ZOA_NetDisk* disk);
    // Moves the drive with this id to the head of the list; 0 when there is none.
    int MoveDiskToHead(uint32_t id) {
        Item* item = GetListItem(id);
        if (!item) return 0;
        while (item != GetHead())
            MoveItemUp(item);
        return 1;
    }

    // The list's own value: the id the next new drive receives.
    uint32_t GetNextDiskId() const { return m_nextDiskId; }
    void SetNextDiskId(uint32_t id) { m_nextDiskId = id; }

    // Field "NextDiskId" and one child per drive. Deserialize empties the list first (empty again
    // after a bad child, result 0).
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_nextDiskId = 0;
};
