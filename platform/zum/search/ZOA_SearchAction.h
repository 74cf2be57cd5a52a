// One action of a file-search command: what is done with the results of a search (an e-mail, a
// report file, a database report or a command) once the search has found at least the trigger
// value of results.
//
// Stored form: "ActionType", "ActionTrigger", "TriggerMode", "ActionValue" and "Enable". A plain
// record: copies are member-wise.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

class ZOA_ConfigObj;

class ZOA_SearchAction : public ZOA_Object {
public:
    ZOA_SearchAction() { m_valid = 1; }
    ZOA_SearchAction(const ZOA_SearchAction& other);
    ZOA_SearchAction& operator=(const ZOA_SearchAction& other);
    ~ZOA_SearchAction() override = default;

    // "EMAIL-HTML" ... "EMAIL-XLS" for the types 0-12; "INV" for any other.
    static const char* GetActionTypeName(uint32_t type);
    const char* GetActionTypeName() const { return GetActionTypeName(m_actionType); }

    uint32_t GetActionType() const { return m_actionType; }
    void SetActionType(uint32_t type) { m_actionType = type; }
    // The number of results from which the action runs.
    uint32_t GetActionTrigger() const { return m_actionTrigger; }
    void SetActionTrigger(uint32_t trigger) { m_actionTrigger = trigger; }
    uint32_t GetTriggerMode() const { return m_triggerMode; }
    void SetTriggerMode(uint32_t mode) { m_triggerMode = mode; }
    // An address, a file or a command line, by the type; cut to 4095 bytes.
    const char* GetActionValue() const { return m_actionValue; }
    void SetActionValue(const char* text) { norv::CopyText(m_actionValue, text ? text : ""); }
    int GetEnable() const { return m_enable; }
    void SetEnable(int enable) { m_enable = enable; }

    // Appends the five fields; 0 for a null object or when a field cannot be added.
    int Serialize(ZOA_ConfigObj* obj) const;
    // Reads them; an absent field keeps its value. 0 for a null object.
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_actionType = 0;
    uint32_t m_actionTrigger = 0;
    uint32_t m_triggerMode = 0;
    char m_actionValue[ZOA_MAX_PATH] = {};
    int m_enable = 1;
};
