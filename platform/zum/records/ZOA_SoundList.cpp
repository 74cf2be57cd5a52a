/*
 * Keeps the sounds for an operation's start and final states, each filed under its type. Init
 * fills the list from a built-in table and Deserialize from a configuration object; both empty it
 * first and again on failure, so no half-filled list is left. For a finished process, a caller can
 * map the status with ZUM_GetProcStatusSoundType and pass the result to GetSound.
 */
#include "zum/records/ZOA_SoundList.h"

#include "zoa/core/ZOA_Report.h"

// ZOA_SOUND_STARTED is never returned, as no status here leads to it; ZOA_STATUS_ABORTED, for
// example, gives ZOA_SOUND_FAILED, which is 4.
uint32_t ZUM_GetProcStatusSoundType(uint32_t processStatus) {
    switch (processStatus) {
    case ZOA_STATUS_COMPLETED:
        return ZOA_SOUND_COMPLETED;
    case ZOA_STATUS_COMPLETED_ERRORS:
        return ZOA_SOUND_COMPLETED_ERRORS;
    case ZOA_STATUS_CANCELED:
        return ZOA_SOUND_CANCELED;
    case ZOA_STATUS_ERROR:
    case ZOA_STATUS_ABORTED:
        return ZOA_SOUND_FAILED;
    default:
        return ZOA_NO_ID;
    }
}

int ZOA_SoundList::Init(ZUM_Config*) {
    struct DefaultSound {
        uint32_t type;
        const char* file;
        const char* description;
    };
    static const DefaultSound defaults[] = {
        {ZOA_SOUND_STARTED, "/usr/share/sounds/freedesktop/stereo/service-login.oga", "Operation Started"},
        {ZOA_SOUND_COMPLETED, "/usr/share/sounds/freedesktop/stereo/complete.oga",
         "Operation Successfully Completed"},
        {ZOA_SOUND_COMPLETED_ERRORS, "/usr/share/sounds/freedesktop/stereo/dialog-warning.oga",
         "Operation Completed With Errors"},
        {ZOA_SOUND_CANCELED, "/usr/share/sounds/freedesktop/stereo/dialog-information.oga",
         "Operation Canceled"},
        {ZOA_SOUND_FAILED, "/usr/share/sounds/freedesktop/stereo/dialog-error.oga", "Operation Failed"},
    };
    ClearAll();
    for (const DefaultSound& d : defaults) {
        ZOA_Sound* sound = new (std::nothrow) ZOA_Sound(d.type, 1, d.file, d.description);
        // The list owns the sound only once AddSound succeeds, so a refused one is destroyed here;
        // ClearAll then removes those added in earlier rounds.
        if (!sound || !AddSound(sound)) {
            ZOA_Destroy(sound);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SoundList::Init: Cannot create ZOA_Sound object");
            ClearAll();
            return 0;
        }
    }
    return 1;
}

// The item id is the type at the time of the call; SetType on the sound later changes only m_type.
int ZOA_SoundList::AddSound(ZOA_Sound* sound) {
    if (!sound) return 0;
    return AddItemToTail(sound, sound->GetType());
}

int ZOA_SoundList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return norv::WriteRecordList(
        *this, obj, [](const ZOA_Sound* sound, ZOA_ConfigObj* child) { return sound->Serialize(child); });
}

int ZOA_SoundList::Deserialize(ZOA_ConfigObj* obj) {
    // Emptied before the null check, so a null obj also leaves an empty list.
    ClearAll();
    if (!obj) return 0;
    int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_Sound(); },
        [](ZOA_Sound* sound, ZOA_ConfigObj* child) { return sound->Deserialize(child); });
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SoundList::Deserialize: Cannot read sound");
        ClearAll();
    }
    return ok;
}
