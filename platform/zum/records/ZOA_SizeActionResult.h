// What one rule of a disk-space analysis did to one directory: the rule, the directory's tree id
// and the outcome (1 done, 0 failed).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_SizeAction;

class ZOA_SizeActionResult : public ZOA_Object {
public:
    ZOA_SizeActionResult() { m_valid = 1; }

    ZOA_SizeAction* GetAction() const { return m_action; }
    void SetAction(ZOA_SizeAction* action) { m_action = action; }
    uint32_t GetTreeId() const { return m_treeId; }
    void SetTreeId(uint32_t id) { m_treeId = id; }
    uint32_t GetStatus() const { return m_status; }
    void SetStatus(uint32_t status) { m_status = status; }

private:
    ZOA_SizeAction* m_action = nullptr;
    uint32_t m_treeId = 0;
    uint32_t m_status = 0;
};
