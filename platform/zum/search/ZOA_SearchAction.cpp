/*
 * Copies, names and stores one search action, a flat record with a fixed text buffer. Assignment,
 * Serialize and Deserialize each list the fields by hand, so a new field has to be added to all
 * three or it is lost on a copy or a reload.
 */
#include "zum/search/ZOA_SearchAction.h"

#include "zum/records/RecordForm.h"

#include <cstring>

namespace {

// Indexed by the action type, which is stored as a number: 8 gives "COMMAND". Reordering the names
// would change the meaning of stored actions.
constexpr const char* kSearchActionTypeNames[] = {
    "EMAIL-HTML", "EMAIL-TEXT", "REPORT-HTML", "REPORT-TEXT", "REPORT-CSV", "REPORT-XML", "REPORT-KVR",
    "REPORT-SQL", "COMMAND",    "REPORT-PDF",  "EMAIL-PDF",   "REPORT-XLS", "EMAIL-XLS",
};

} // namespace

ZOA_SearchAction::ZOA_SearchAction(const ZOA_SearchAction& other) : ZOA_Object() {
    *this = other;
}

ZOA_SearchAction& ZOA_SearchAction::operator=(const ZOA_SearchAction& other) {
    if (this == &other) return *this;
    m_actionType = other.m_actionType;
    m_actionTrigger = other.m_actionTrigger;
    m_triggerMode = other.m_triggerMode;
    std::memcpy(m_actionValue, other.m_actionValue, sizeof m_actionValue);
    m_enable = other.m_enable;
    m_valid = other.m_valid;
    return *this;
}

const char* ZOA_SearchAction::GetActionTypeName(uint32_t type) {
    constexpr uint32_t count = sizeof kSearchActionTypeNames / sizeof kSearchActionTypeNames[0];
    return type < count ? kSearchActionTypeNames[type] : "INV";
}

int ZOA_SearchAction::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    // Stops at the first field that cannot be added; those added before it stay in the object.
    return obj->AddField("ActionType", m_actionType) && obj->AddField("ActionTrigger", m_actionTrigger) &&
                   obj->AddField("TriggerMode", m_triggerMode) &&
                   obj->AddField("ActionValue", m_actionValue) && obj->AddField("Enable", int32_t(m_enable))
               ? 1
               : 0;
}

int ZOA_SearchAction::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    // The results are not looked at, so 1 does not mean that any field was found.
    obj->GetField("ActionType", &m_actionType);
    obj->GetField("ActionTrigger", &m_actionTrigger);
    obj->GetField("TriggerMode", &m_triggerMode);
    norv::ReadRecordText(obj, "ActionValue", m_actionValue, sizeof m_actionValue);
    obj->GetField("Enable", &m_enable);
    return 1;
}
