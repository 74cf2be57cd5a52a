// The notification sounds ("SoundList" in the product's user configuration): item id = sound type.
// The list owns its sounds; it is copied only through SetContent/SetContents/Clone.
#pragma once

#include "zum/records/OwningRecordList.h"
#include "zum/records/ZOA_Sound.h"

class ZUM_Config;

// Sound types: the start of an operation and its final states.
inline constexpr uint32_t ZOA_SOUND_STARTED = 0;
inline constexpr uint32_t ZOA_SOUND_COMPLETED = 1;
inline constexpr uint32_t ZOA_SOUND_COMPLETED_ERRORS = 2;
inline constexpr uint32_t ZOA_SOUND_CANCELED = 3;
inline constexpr uint32_t ZOA_SOUND_FAILED = 4;

// The sound type for a final process status: ZOA_STATUS_COMPLETED, ZOA_STATUS_COMPLETED_ERRORS and
// ZOA_STATUS_CANCELED have their own, ZOA_STATUS_ERROR and ZOA_STATUS_ABORTED the failed one;
// ZOA_NO_ID (no sound) for any other status.
uint32_t ZUM_GetProcStatusSoundType(uint32_t processStatus);

class ZOA_SoundList : public norv::OwningRecordList<ZOA_SoundList, ZOA_Sound> {
public:
    ZOA_SoundList() = default;

    // Replaces the sounds with the defaults: one per sound type, played from the desktop's sound
    // theme (freedesktop names). The product configuration is not needed here and may be null.
    virtual int Init(ZUM_Config* config);

    int GetSound(uint32_t id, ZOA_Sound** out) const { return GetItem(id, out); }
    // Appends a sound with its type as item id; owned on success.
    int AddSound(ZOA_Sound* sound);
    int SetContents(const ZOA_SoundList* other) { return SetContent(other); }

    // One child per sound. Deserialize empties the list first (empty again after a bad child).
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
};
