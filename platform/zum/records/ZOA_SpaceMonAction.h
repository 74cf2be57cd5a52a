// One action of a disk space monitor: a condition on the free space and what to do when it holds.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

// A declaration is enough here, as the class uses ZOA_ConfigObj only through pointers.
class ZOA_ConfigObj;

// Holds values only: no method here tests the condition, sends an email or runs a command. The
// numeric setters store what they get, with no range check. Texts sit in arrays inside the object,
// so copying an action needs no allocation for them.
class ZOA_SpaceMonAction : public ZOA_Object {
public:
    ZOA_SpaceMonAction() { m_valid = 1; }
    ZOA_SpaceMonAction(const ZOA_SpaceMonAction& other);
    ZOA_SpaceMonAction& operator=(const ZOA_SpaceMonAction& other);

    uint32_t GetActionId() const { return m_actionId; }
    // Call this before ZOA_SpaceMon::AddAction, which takes the id of that moment as the item id;
    // a later change does not alter the id under which the monitor's list finds the action.
    void SetActionId(uint32_t id) { m_actionId = id; }
    int IsTriggered() const { return m_triggered; }
    // Changes the flag alone; the trigger time and count have to be set separately.
    void SetTriggered(int value) { m_triggered = value; }
    uint64_t GetTriggerTime() const { return m_triggerTime; }
    void SetTriggerTime(uint64_t time) { m_triggerTime = time; }
    uint32_t GetTriggerCount() const { return m_triggerCount; }
    void SetTriggerCount(uint32_t count) { m_triggerCount = count; }
    // Raises the count alone, leaving the flag and the time. Being unsigned, it goes from
    // 4294967295 back to 0.
    void AddTrigger() { ++m_triggerCount; }
    uint32_t GetCondType() const { return m_condType; }
    void SetCondType(uint32_t type) { m_condType = type; }
    uint32_t GetCondValue() const { return m_condValue; }
    // Stored as given, with no conversion: 10 stays 10 whatever m_condUnits holds.
    void SetCondValue(uint32_t value) { m_condValue = value; }
    uint32_t GetCondUnits() const { return m_condUnits; }
    void SetCondUnits(uint32_t units) { m_condUnits = units; }
    uint32_t GetRepStatus() const { return m_repStatus; }
    void SetRepStatus(uint32_t status) { m_repStatus = status; }
    // Points into the object, so it is valid only while the action lives, and the text behind it
    // changes with the next SetRepStatusString.
    const char* GetRepStatusString() const { return m_repStatusString; }
    void SetRepStatusString(const char* text);
    uint32_t GetSendEmail() const { return m_sendEmail; }
    // Setting 0 leaves the address and the format in place, so they are still there when the value
    // is set again.
    void SetSendEmail(uint32_t value) { m_sendEmail = value; }
    uint32_t GetEmailFormat() const { return m_emailFormat; }
    void SetEmailFormat(uint32_t format) { m_emailFormat = format; }
    const char* GetEmailAddress() const { return m_emailAddress; }
    void SetEmailAddress(const char* text);
    uint32_t GetExecuteCommand() const { return m_executeCommand; }
    void SetExecuteCommand(uint32_t value) { m_executeCommand = value; }
    uint32_t GetCommandType() const { return m_commandType; }
    void SetCommandType(uint32_t type) { m_commandType = type; }
    const char* GetCommandName() const { return m_commandName; }
    void SetCommandName(const char* text);
    uint32_t GetRepeatAction() const { return m_repeatAction; }
    // Independent of the repeat time: its value and units are kept when this becomes 0.
    void SetRepeatAction(uint32_t value) { m_repeatAction = value; }
    uint32_t GetRepeatTimeValue() const { return m_repeatTimeValue; }
    void SetRepeatTimeValue(uint32_t value) { m_repeatTimeValue = value; }
    uint32_t GetRepeatTimeUnits() const { return m_repeatTimeUnits; }
    void SetRepeatTimeUnits(uint32_t units) { m_repeatTimeUnits = units; }

    // Fields named as the members. The run-time state (Triggered, TriggerTime, TriggerCount,
    // RepStatus, RepStatusString) is written and read only with addRuntimeData set.
    int Serialize(ZOA_ConfigObj* obj, int addRuntimeData) const;
    // Gives 0 only for a null obj; a field that cannot be read does not make the result 0.
    int Deserialize(ZOA_ConfigObj* obj, int addRuntimeData);

private:
    // Stays 0 until SetActionId, an assignment or Deserialize supplies an id.
    uint32_t m_actionId = 0;
    int m_triggered = 0;
    uint64_t m_triggerTime = 0;
    uint32_t m_triggerCount = 0;
    uint32_t m_condType = 0;
    uint32_t m_condValue = 0;
    uint32_t m_condUnits = 0;
    // This and the string below are run-time state like the trigger members, although they stand
    // among the settings.
    uint32_t m_repStatus = 0;
    char m_repStatusString[ZOA_MAX_NAME] = {};
    uint32_t m_sendEmail = 0;
    uint32_t m_emailFormat = 0;
    char m_emailAddress[ZOA_MAX_NAME] = {};
    uint32_t m_executeCommand = 0;
    uint32_t m_commandType = 0;
    char m_commandName[ZOA_MAX_NAME] = {};
    uint32_t m_repeatAction = 0;
    uint32_t m_repeatTimeValue = 0;
    uint32_t m_repeatTimeUnits = 0;
};
