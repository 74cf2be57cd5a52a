/*
 * Stacks a header above a replaceable tool widget and keeps both on the same view mode. The
 * constructor builds the header alone; the tool comes with the first SetViewMode call. A choice
 * made in the header arrives at the same SetViewMode without a configuration, so the new tool
 * starts from its defaults.
 */
#include "dialogs/panes/ZOA_MultiView.h"

#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_MultiViewTool.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"

#include <QVBoxLayout>

ZOA_MultiView::ZOA_MultiView(QWidget* parent, norv::SideBarHost* window, ZOA_DupConfigUser* userConfig,
                             uint32_t viewMode, ToolFactory tools)
    : QWidget(parent), m_window(window), m_tools(tools), m_userConfig(userConfig), m_viewMode(viewMode) {
    setMinimumWidth(140);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_header = new ZOA_MultiViewHeader(this);
    m_header->SetViewMode(viewMode);
    m_layout->addWidget(m_header, 0);
    connect(m_header, &ZOA_MultiViewHeader::ViewModeChosen, this,
            [this](uint32_t mode) { SetViewMode(mode, nullptr); });
}

ZOA_MultiView::~ZOA_MultiView() {
    // The tool first: a monitor's thread stops before anything it reports to goes.
    delete m_tool;
    m_tool = nullptr;
}

int ZOA_MultiView::GetCurrentCommand(ZOA_DupCommand** command) {
    if (!m_window || !m_userConfig) return 0;
    const int id = m_window->HostCurrentProfileId();
    // Turned away before the cast, which would make -1 the id 4294967295.
    if (id < 0) return 0;
    return m_userConfig->GetCommandList()->GetCommand(static_cast<uint32_t>(id), command);
}

int ZOA_MultiView::SetViewMode(uint32_t viewMode, ZOA_ConfigObj* viewConfig) {
    delete m_tool;
    m_tool = nullptr;
    m_viewMode = viewMode;
    m_header->SetViewMode(viewMode);
    // For a mode without a tool the pane keeps the new mode and header, stays empty below them and
    // returns 0.
    m_tool = m_tools ? m_tools(this, viewMode) : nullptr;
    if (!m_tool) return 0;
    m_layout->addWidget(m_tool, 1);
    // Loading comes before Init so that the tool's first display already follows the saved choice.
    if (viewConfig) m_tool->LoadConfig(viewConfig);
    // A tool whose monitor does not start stays, showing what it has.
    m_tool->Init();
    return 1;
}

int ZOA_MultiView::SaveConfig(ZOA_ConfigObj* viewConfig) {
    viewConfig->AddField("ViewMode", m_viewMode);
    viewConfig->AddField("ViewWidth", static_cast<int32_t>(width()));
    viewConfig->AddField("ViewHeight", static_cast<int32_t>(height()));
    return m_tool ? (m_tool->SaveConfig(viewConfig) ? 1 : 0) : 1;
}
