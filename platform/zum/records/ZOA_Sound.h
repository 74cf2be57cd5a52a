// One notification sound: the event that plays it, whether it is played, and the sound file.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

class ZOA_Sound : public ZOA_Object {
public:
    ZOA_Sound() { m_valid = 1; }
    ZOA_Sound(uint32_t type, int enabled, const char* fileName, const char* description);
    ZOA_Sound(const ZOA_Sound& other);
    ZOA_Sound& operator=(const ZOA_Sound& other);

    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    int IsEnabled() const { return m_enabled; }
    void SetEnabled(int value) { m_enabled = value; }
    const char* GetFileName() const { return m_fileName; }
    void SetFileName(const char* text);
    const char* GetDescription() const { return m_description; }
    void SetDescription(const char* text);

    // Fields "Type", "Enabled", "FileName", "Description".
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_type = 0;
    int m_enabled = 0;
    char m_fileName[ZOA_MAX_PATH] = {};
    char m_description[ZOA_MAX_NAME] = {};
};
