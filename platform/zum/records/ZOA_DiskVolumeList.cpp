/*
 * Keeps heap copies of volumes named by path, filled from the system's records, a caller's volume
 * or a configuration object, each passing through AddDiskVolume.
 */
#include "zum/records/ZOA_DiskVolumeList.h"

#include "zoa/config/ZOA_ConfigObj.h"

#include <new>

int ZOA_DiskVolumeList::ClearAll() {
    // The items hold raw pointers, so the volumes go before Clear drops the items that lead to
    // them.
    for (ZOA_ListItem<ZOA_DiskVolume*>& item : *this)
        delete item.GetData();
    Clear();
    return 1;
}

int ZOA_DiskVolumeList::AddDiskVolume(const ZOA_DiskVolume& volume) {
    auto* copy = new (std::nothrow) ZOA_DiskVolume(volume);
    if (!copy) return 0;
    if (!AddItemToTail(copy, copy->GetPath())) {
        delete copy;
        return 0;
    }
    return 1;
}

int ZOA_DiskVolumeList::Update() {
    ClearAll();
    ZOA_List<tagZOA_DISK_VOLUME*> records;
    int result = ZOA_GetDiskVolumeList(&records);
    // After a first failure the remaining records are skipped, yet control still reaches the call
    // that frees them.
    for (ZOA_ListItem<tagZOA_DISK_VOLUME*>& item : records)
        if (result && !AddDiskVolume(ZOA_DiskVolume(*item.GetData()))) result = 0;
    ZOA_FreeDiskVolumeList(&records);
    return result;
}

int ZOA_DiskVolumeList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    for (const ZOA_ListItem<ZOA_DiskVolume*>& item : *this) {
        ZOA_ConfigObj* child = obj->AddConfigObj(item.GetData()->GetPath());
        if (!child || !item.GetData()->Serialize(child)) return 0;
    }
    return 1;
}

int ZOA_DiskVolumeList::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue; // plain fields are not volumes
        ZOA_DiskVolume volume;
        // The item name comes from the "Path" field just read, not from the child's own name.
        if (!volume.Deserialize(static_cast<ZOA_ConfigObj*>(field)) || !AddDiskVolume(volume)) return 0;
    }
    return 1;
}
