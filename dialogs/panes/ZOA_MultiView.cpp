#include "dialogs/panes/ZOA_MultiView.h"

#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_MultiViewActivity.h"
#include "dialogs/panes/ZOA_MultiViewCommand.h"
#include "dialogs/panes/ZOA_MultiViewCommands.h"
#include "dialogs/panes/ZOA_MultiViewHeader.h"
#include "dialogs/panes/ZOA_MultiViewSpace.h"
#include "dialogs/panes/ZOA_MultiViewStatus.h"
#include "dialogs/panes/ZOA_MultiViewSystem.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"

#include <QVBoxLayout>

namespace {

struct ViewKind {
    const char* title;
    const char* icon;
};
constexpr ViewKind kViewKinds[] = {
    {"Profiles", ":/images/plugin_16px.png"},
    {"Directories", ":/images/folder_16px.png"},
    {"Process Status", ":/images/options_16px.png"},
    {"Disk Space Monitor", ":/images/chart_16px.png"},
    {"Disk Activity Monitor", ":/images/history_16px.png"},
    {"System Status Monitor", ":/images/performance_16px.png"},
};
constexpr ViewKind kInvalidView = {"INV View Mode", ":/images/minus_16px.png"};

const ViewKind& Kind(uint32_t mode) {
    return mode < std::size(kViewKinds) ? kViewKinds[mode] : kInvalidView;
}

} // namespace

ZOA_MultiView::ZOA_MultiView(QWidget* parent, norv::SideBarHost* window, ZOA_DupConfigUser* userConfig,
                             uint32_t viewMode)
    : QWidget(parent), m_window(window), m_userConfig(userConfig), m_viewMode(viewMode) {
    setMinimumWidth(140);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_header = new ZOA_MultiViewHeader(this);
    m_header->SetViewMode(viewMode);
    m_layout->addWidget(m_header, 0);
}

ZOA_MultiView::~ZOA_MultiView() {
    // The tool first: a monitor's thread stops before anything it reports to goes.
    delete m_tool;
    m_tool = nullptr;
}

int ZOA_MultiView::GetCurrentCommand(ZOA_DupCommand** command) {
    if (!m_window || !m_userConfig) return 0;
    const int id = m_window->HostCurrentProfileId();
    if (id < 0) return 0;
    return m_userConfig->GetCommandList()->GetCommand(static_cast<uint32_t>(id), command);
}

const char* ZOA_MultiView::GetViewTitle(uint32_t viewMode) {
    return Kind(viewMode).title;
}

const char* ZOA_MultiView::GetViewIcon(uint32_t viewMode) {
    return Kind(viewMode).icon;
}

ZOA_MultiViewTool* ZOA_MultiView::CreateTool(uint32_t viewMode) {
    switch (viewMode) {
    case ZOA_VIEW_PROFILES:
        return new ZOA_MultiViewCommands(this);
    case ZOA_VIEW_DIRECTORIES:
        return new ZOA_MultiViewCommand(this);
    case ZOA_VIEW_STATUS:
        return new ZOA_MultiViewStatus(this);
    case ZOA_VIEW_SPACE:
        return new ZOA_MultiViewSpace(this);
    case ZOA_VIEW_ACTIVITY:
        return new ZOA_MultiViewActivity(this);
    case ZOA_VIEW_SYSTEM:
        return new ZOA_MultiViewSystem(this);
    default:
        return nullptr;
    }
}

int ZOA_MultiView::SetViewMode(uint32_t viewMode, ZOA_ConfigObj* viewConfig) {
    delete m_tool;
    m_tool = nullptr;
    m_viewMode = viewMode;
    m_header->SetViewMode(viewMode);
    m_tool = CreateTool(viewMode);
    if (!m_tool) return 0;
    m_layout->addWidget(m_tool, 1);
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
