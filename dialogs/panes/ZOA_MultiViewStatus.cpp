/*
 * Hands rows and values straight to one status list, so the pane keeps no copy of them. Init fills
 * the list from the host process and then updates it, while later calls forward a process or
 * stored results. The operations here return 1 and pass no failure of the list back.
 */
#include "dialogs/panes/ZOA_MultiViewStatus.h"

#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/shared/DialogStyle.h"
#include "zumgui/widgets/ZOA_StatusList.h"

#include <QHeaderView>
#include <QVBoxLayout>

ZOA_MultiViewStatus::ZOA_MultiViewStatus(ZOA_MultiView* host)
    : ZOA_MultiViewTool(host, host, host ? host->GetWindow() : nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_list = new ZOA_StatusList(this, 80, 1, "Status");
    m_list->setStyleSheet(norv::kTreeViewSelectionStyle);
    m_list->header()->hide();
    m_layout->addWidget(m_list, 1);
}

int ZOA_MultiViewStatus::Init() {
    // Without a host window or a process the list stays empty, and Init still reports success.
    ZUM_ProcManager* engine = m_window ? m_window->HostProcess() : nullptr;
    if (engine) {
        m_list->FillStatusList(engine);
        m_list->UpdateStatusList(engine);
    }
    return 1;
}

int ZOA_MultiViewStatus::ClearStatus() {
    m_list->ClearStatusList();
    return 1;
}

int ZOA_MultiViewStatus::FillStatus(ZUM_ProcManager* process) {
    m_list->FillStatusList(process);
    return 1;
}

int ZOA_MultiViewStatus::UpdateStatus(ZOA_ConfigObj* results) {
    m_list->UpdateStatusList(results);
    return 1;
}

int ZOA_MultiViewStatus::UpdateStatus(ZUM_ProcManager* process) {
    m_list->UpdateStatusList(process);
    return 1;
}
