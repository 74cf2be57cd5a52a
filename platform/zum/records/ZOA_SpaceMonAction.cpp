/*
 * Copies one monitor action and moves it to and from a configuration object. Assignment works
 * member by member, while ZOA_SpaceMon::SetContent copies its actions through Serialize and
 * Deserialize instead. A new member therefore needs a line in all three, or one of the two ways of
 * copying loses it.
 */
#include "zum/records/ZOA_SpaceMonAction.h"

#include "zum/records/RecordForm.h"

#include <cstring>

// The base is started afresh with ZOA_Object(); m_valid then comes over from other in the
// assignment.
ZOA_SpaceMonAction::ZOA_SpaceMonAction(const ZOA_SpaceMonAction& other) : ZOA_Object() {
    *this = other;
}

ZOA_SpaceMonAction& ZOA_SpaceMonAction::operator=(const ZOA_SpaceMonAction& other) {
    // Without this check, self-assignment would hand memcpy the same buffer as source and target,
    // which it does not allow.
    if (this == &other) return *this;
    m_valid = other.m_valid;
    m_actionId = other.m_actionId;
    // The trigger state goes along with the settings: a copy of an action with m_triggerCount 2
    // starts at 2, not at 0.
    m_triggered = other.m_triggered;
    m_triggerTime = other.m_triggerTime;
    m_triggerCount = other.m_triggerCount;
    m_condType = other.m_condType;
    m_condValue = other.m_condValue;
    m_condUnits = other.m_condUnits;
    m_repStatus = other.m_repStatus;
    // Copies the whole array, not just the text in it. Both sides are the same member, so one size
    // fits both.
    std::memcpy(m_repStatusString, other.m_repStatusString, sizeof m_repStatusString);
    m_sendEmail = other.m_sendEmail;
    m_emailFormat = other.m_emailFormat;
    std::memcpy(m_emailAddress, other.m_emailAddress, sizeof m_emailAddress);
    m_executeCommand = other.m_executeCommand;
    m_commandType = other.m_commandType;
    std::memcpy(m_commandName, other.m_commandName, sizeof m_commandName);
    m_repeatAction = other.m_repeatAction;
    m_repeatTimeValue = other.m_repeatTimeValue;
    m_repeatTimeUnits = other.m_repeatTimeUnits;
    return *this;
}

// As m_repStatusString is an array and not a pointer, sizeof gives its full capacity; the other
// two text setters rely on the same.
void ZOA_SpaceMonAction::SetRepStatusString(const char* text) {
    norv::CopyText(m_repStatusString, sizeof m_repStatusString, text);
}
void ZOA_SpaceMonAction::SetEmailAddress(const char* text) {
    norv::CopyText(m_emailAddress, sizeof m_emailAddress, text);
}
void ZOA_SpaceMonAction::SetCommandName(const char* text) {
    norv::CopyText(m_commandName, sizeof m_commandName, text);
}

int ZOA_SpaceMonAction::Serialize(ZOA_ConfigObj* obj, int addRuntimeData) const {
    if (!obj) return 0;
    // The chain stops at the first field that cannot be added. Nothing here takes out the fields
    // added before it, so after a result of 0 obj should not be used as a complete record.
    if (!obj->AddField("ActionId", m_actionId) || !obj->AddField("CondType", m_condType) ||
        !obj->AddField("CondValue", m_condValue) || !obj->AddField("CondUnits", m_condUnits) ||
        !obj->AddField("SendEmail", m_sendEmail) || !obj->AddField("EmailFormat", m_emailFormat) ||
        !obj->AddField("EmailAddress", m_emailAddress) ||
        !obj->AddField("ExecuteCommand", m_executeCommand) || !obj->AddField("CommandType", m_commandType) ||
        !obj->AddField("CommandName", m_commandName) || !obj->AddField("RepeatAction", m_repeatAction) ||
        !obj->AddField("RepeatTimeValue", m_repeatTimeValue) ||
        !obj->AddField("RepeatTimeUnits", m_repeatTimeUnits))
        return 0;
    // A form with settings alone is a complete result, so this is success and not an early
    // failure.
    if (!addRuntimeData) return 1;
    return obj->AddField("Triggered", int32_t(m_triggered)) && obj->AddField("TriggerTime", m_triggerTime) &&
                   obj->AddField("TriggerCount", m_triggerCount) && obj->AddField("RepStatus", m_repStatus) &&
                   obj->AddField("RepStatusString", m_repStatusString)
               ? 1
               : 0;
}

int ZOA_SpaceMonAction::Deserialize(ZOA_ConfigObj* obj, int addRuntimeData) {
    if (!obj) return 0;
    obj->GetField("ActionId", &m_actionId);
    obj->GetField("CondType", &m_condType);
    obj->GetField("CondValue", &m_condValue);
    obj->GetField("CondUnits", &m_condUnits);
    obj->GetField("SendEmail", &m_sendEmail);
    obj->GetField("EmailFormat", &m_emailFormat);
    norv::ReadRecordText(obj, "EmailAddress", m_emailAddress, sizeof m_emailAddress);
    obj->GetField("ExecuteCommand", &m_executeCommand);
    obj->GetField("CommandType", &m_commandType);
    norv::ReadRecordText(obj, "CommandName", m_commandName, sizeof m_commandName);
    obj->GetField("RepeatAction", &m_repeatAction);
    obj->GetField("RepeatTimeValue", &m_repeatTimeValue);
    obj->GetField("RepeatTimeUnits", &m_repeatTimeUnits);
    // Without the flag the run-time members keep their present values: an m_triggerCount of 3
    // stays 3 even if obj has a "TriggerCount" field.
    if (!addRuntimeData) return 1;
    obj->GetField("Triggered", &m_triggered);
    obj->GetField("TriggerTime", &m_triggerTime);
    obj->GetField("TriggerCount", &m_triggerCount);
    obj->GetField("RepStatus", &m_repStatus);
    norv::ReadRecordText(obj, "RepStatusString", m_repStatusString, sizeof m_repStatusString);
    return 1;
}
