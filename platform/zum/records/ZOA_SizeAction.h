// One rule of a disk-space analysis: when a directory's size or file count passes a condition, an
// action runs (a report written or sent, an e-mail, a command). The name tables give the short
// forms used in logs; "INV" for a value outside a table.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

class ZOA_SizeAction : public ZOA_Object {
public:
    ZOA_SizeAction() { m_valid = 1; }

    uint32_t GetCondMode() const { return m_condMode; }
    void SetCondMode(uint32_t mode) { m_condMode = mode; }
    uint32_t GetCondType() const { return m_condType; }
    void SetCondType(uint32_t type) { m_condType = type; }
    uint32_t GetCondValue() const { return m_condValue; }
    void SetCondValue(uint32_t value) { m_condValue = value; }
    uint32_t GetCondUnits() const { return m_condUnits; }
    void SetCondUnits(uint32_t units) { m_condUnits = units; }
    uint32_t GetActionType() const { return m_actionType; }
    void SetActionType(uint32_t type) { m_actionType = type; }
    const char* GetActionValue() const { return m_actionValue; }
    void SetActionValue(const char* value) { norv::CopyText(m_actionValue, value ? value : ""); }

    const char* GetCondModeName() const { return CondModeName(m_condMode); }
    const char* GetCondTypeName() const { return CondTypeName(m_condType); }
    const char* GetUnitsName() const { return UnitsName(m_condUnits); }
    const char* GetActionTypeName() const { return ActionTypeName(m_actionType); }
    static const char* CondModeName(uint32_t mode);
    static const char* CondTypeName(uint32_t type);
    static const char* UnitsName(uint32_t units);
    static const char* ActionTypeName(uint32_t type);

private:
    uint32_t m_condMode = 0;
    uint32_t m_condType = 0;
    uint32_t m_condValue = 0;
    uint32_t m_condUnits = 0;
    uint32_t m_actionType = 0;
    char m_actionValue[ZOA_MAX_PATH] = {};
};
