// The process status pane (side-bar view mode 2): the label and value rows of the search engine,
// or of a loaded report's stored results, in a status list.
#pragma once

#include "dialogs/panes/ZOA_MultiViewTool.h"

class QVBoxLayout;
class ZOA_StatusList;

class ZOA_MultiViewStatus : public ZOA_MultiViewTool {
public:
    explicit ZOA_MultiViewStatus(ZOA_MultiView* host);

    // Shows the engine's current rows at once.
    int Init() override;
    int ClearStatus() override;
    int FillStatus(ZUM_ProcManager* process) override;
    int UpdateStatus(ZOA_ConfigObj* results) override;
    int UpdateStatus(ZUM_ProcManager* process) override;

    ZOA_StatusList* GetStatusList() const { return m_list; }

private:
    QVBoxLayout* m_layout;
    ZOA_StatusList* m_list;
};
