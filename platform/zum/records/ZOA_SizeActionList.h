// The rules of a disk-space analysis, owned by the list, and how they run (the actions mode).
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/records/RecordForm.h"
#include "zum/records/ZOA_SizeAction.h"

class ZOA_SizeActionList : public ZOA_List<ZOA_SizeAction*> {
public:
    ZOA_SizeActionList() = default;
    ~ZOA_SizeActionList() override { norv::DestroyRecordElements<ZOA_SizeAction>(*this); }
    ZOA_SizeActionList(const ZOA_SizeActionList&) = delete;
    ZOA_SizeActionList& operator=(const ZOA_SizeActionList&) = delete;

    uint32_t GetActionsMode() const { return m_actionsMode; }
    void SetActionsMode(uint32_t mode) { m_actionsMode = mode; }

private:
    uint32_t m_actionsMode = 0;
};
