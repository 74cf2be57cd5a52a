// The disk volumes of a computer; item name = the volume's path. The list owns its volumes.
//
// Configuration-object form ("DiskListObj" of the protocol): one child per volume in list order,
// named by its path, holding the ZOA_DiskVolume form. Deserialize empties the list first.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/records/ZOA_DiskVolume.h"

class ZOA_DiskVolumeList : public ZOA_List<ZOA_DiskVolume*> {
public:
    ZOA_DiskVolumeList() = default;
    ~ZOA_DiskVolumeList() override { ClearAll(); }

    // By exact item name: 1 with the volume, 0 (out unchanged) when there is none.
    int GetDiskVolume(const char* name, ZOA_DiskVolume** out) const { return name ? GetItem(name, out) : 0; }
    // Appends a copy of the volume under its path. 1, or 0 without memory.
    int AddDiskVolume(const ZOA_DiskVolume& volume);
    // Replaces the list with the volumes of this computer. 1, or 0 when they cannot be read.
    int Update();
    // Destroys every volume and empties the list. 1.
    int ClearAll();

    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
};
