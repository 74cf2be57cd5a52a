/*
 * Builds, saves and refreshes a column of panes stacked in a vertical splitter. LoadConfig
 * recreates the panes from the user configuration, or adds a default trio, and SaveConfig rewrites
 * that configuration from the live panes. AddView creates a pane and wires its signals back to the
 * side bar, so that a change made in one pane's tool is passed on to the others directly. Events
 * from the window go out through ForEachTool, which skips panes without a tool. The window and the
 * user configuration may both be null, and the methods that need them test for it.
 */
#include "dialogs/sidebar/ZOA_DupSideBar.h"

#include "dialogs/panes/PaneTools.h"
#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewTool.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr const char* kSideBarObject = "SideBar";
constexpr int kMinimumWidth = 235;

} // namespace

// The user configuration is fetched from the host once, here. Without a window it stays null:
// LoadConfig then falls back to the default panes and SaveConfig reports an error.
ZOA_DupSideBar::ZOA_DupSideBar(QWidget* parent, norv::SideBarHost* window)
    : QSplitter(parent), m_window(window), m_userConfig(window ? window->HostUserConfig() : nullptr) {
    setOrientation(Qt::Vertical);
    // Keeps a pane from being dragged down to zero height.
    setChildrenCollapsible(false);
    setMinimumWidth(kMinimumWidth);
}

bool ZOA_DupSideBar::event(QEvent* event) {
    // The base class goes first because its handling is what can lower the minimum; a check made
    // before it would be undone.
    const bool handled = QSplitter::event(event);
    // The splitter takes its minimum from its children whenever they change; the side bar's wins.
    if (minimumWidth() < kMinimumWidth) setMinimumWidth(kMinimumWidth);
    return handled;
}

// The panes are the splitter's children and go with it; the list only forgets them.
ZOA_DupSideBar::~ZOA_DupSideBar() {
    m_views.Clear();
}

// op gets the pane as well as the tool, so that callers can choose by view mode or leave out a
// sender.
template <class Op> void ZOA_DupSideBar::ForEachTool(Op op) {
    for (ZOA_ListItem<ZOA_MultiView*>& item : m_views)
        if (ZOA_MultiViewTool* tool = item.GetData()->GetTool()) op(item.GetData(), tool);
}

int ZOA_DupSideBar::LoadConfig() {
    ZOA_ConfigObj* sideBar = nullptr;
    if (m_userConfig && m_userConfig->GetCustomConfigs()->GetField(kSideBarObject, &sideBar)) {
        for (ZOA_Field* child = sideBar->GetHead(); child; child = child->GetNext()) {
            if (!child->IsObject()) continue;
            auto* viewConfig = static_cast<ZOA_ConfigObj*>(child);
            uint32_t mode = 0;
            // An object without a ViewMode field is passed over. The child itself goes along, and
            // AddView hands it to the pane together with the mode.
            if (viewConfig->GetField("ViewMode", &mode)) AddView(mode, viewConfig, nullptr);
        }
    }
    // Covers a missing configuration and one whose children gave no pane alike.
    if (m_views.Count() == 0) AddDefaultViews();
    // Equal heights; the saved sizes play no part. Shares well above any pane's minimum height
    // keep them equal when the splitter scales them to its own height.
    setSizes(QList<int>(static_cast<int>(m_views.Count()), 10000));
    return 1;
}

int ZOA_DupSideBar::SaveConfig() {
    ZOA_ConfigObj* custom = m_userConfig ? m_userConfig->GetCustomConfigs() : nullptr;
    ZOA_ConfigObj* sideBar = nullptr;
    if (custom && !custom->GetField(kSideBarObject, &sideBar)) sideBar = custom->AddConfigObj(kSideBarObject);
    if (!sideBar) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSideBar::SaveConfig: cannot add side bar config object");
        return 0;
    }
    // Drops what the previous save wrote, so that panes which no longer exist do not come back on
    // the next load.
    sideBar->Clear();
    for (ZOA_ListItem<ZOA_MultiView*>& item : m_views) {
        char name[32];
        // The pane's list id keeps the names apart; LoadConfig does not read them. A uint32_t has
        // at most 10 digits, so the buffer holds any id.
        std::snprintf(name, sizeof name, "%" PRIu32, item.GetData()->GetId());
        ZOA_ConfigObj* viewConfig = sideBar->AddConfigObj(name);
        if (!viewConfig) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSideBar::SaveConfig: cannot add side bar view config object");
            return 0;
        }
        item.GetData()->SaveConfig(viewConfig);
    }
    return 1;
}

// viewConfig is null for a pane without saved settings, and view is null when the caller does not
// need the pane. The signals are connected before SetViewMode, so changes announced while the mode
// is being set already reach the other panes.
int ZOA_DupSideBar::AddView(uint32_t viewMode, ZOA_ConfigObj* viewConfig, ZOA_MultiView** view) {
    auto* pane = new ZOA_MultiView(this, m_window, m_userConfig, viewMode, &norv::CreatePaneTool);
    // What a pane's tool changed reaches the other panes through here, at once.
    connect(pane, &ZOA_MultiView::CommandsChanged, this, [this] { UpdateCommandViews(); });
    connect(pane, &ZOA_MultiView::InputsChanged, this, [this] { UpdateInputViews(); });
    connect(pane, &ZOA_MultiView::CommandChanged, this,
            [this](ZOA_MultiView* sender, uint32_t commandId) { NotifyCommandChanged(sender, commandId); });
    connect(pane, &ZOA_MultiView::CommandSelected, this,
            [this](uint32_t commandId) { SelectCommand(commandId, 1); });
    // The list hands out the id, and the pane must have it before SaveConfig, which names the
    // pane's object by it.
    uint32_t id = 0;
    if (!m_views.AddItemToTail(pane, &id)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSideBar::AddView: cannot create multi-view object");
        delete pane;
        return 0;
    }
    pane->SetId(id);
    addWidget(pane);
    // A pane whose mode gives no tool stays, so the user can choose another type.
    pane->SetViewMode(viewMode, viewConfig);
    if (view) *view = pane;
    return 1;
}

int ZOA_DupSideBar::AddDefaultViews() {
    AddView(ZOA_VIEW_PROFILES, nullptr, nullptr);
    AddView(ZOA_VIEW_DIRECTORIES, nullptr, nullptr);
    AddView(ZOA_VIEW_STATUS, nullptr, nullptr);
    return 1;
}

// Works on the panes that exist at the time of the call, so it belongs after LoadConfig.
int ZOA_DupSideBar::Init() {
    return UpdateCommandViews();
}

int ZOA_DupSideBar::UpdateCommandViews() {
    ForEachTool([](ZOA_MultiView* pane, ZOA_MultiViewTool* tool) {
        if (pane->GetViewMode() == ZOA_VIEW_PROFILES) tool->UpdateView();
    });
    return 1;
}

int ZOA_DupSideBar::UpdateInputViews() {
    ForEachTool([](ZOA_MultiView* pane, ZOA_MultiViewTool* tool) {
        if (pane->GetViewMode() == ZOA_VIEW_DIRECTORIES) tool->UpdateView();
    });
    return 1;
}

// The sender is left out because the change came from its own tool. The other tools are told
// whatever their view mode.
int ZOA_DupSideBar::NotifyCommandChanged(ZOA_MultiView* sender, uint32_t commandId) {
    ForEachTool([&](ZOA_MultiView* pane, ZOA_MultiViewTool* tool) {
        if (pane != sender) tool->CommandChanged(commandId);
    });
    return 1;
}

// Selects the command in the profile panes, then tells the window, then refreshes the directory
// panes if asked. The window comes before the refresh so that a tool calling GetCurrentCommand
// while it updates asks a window that already knows the new id. An unknown id, or a profile tool
// that refuses the command, gives 0 before the window is told.
int ZOA_DupSideBar::SelectCommand(uint32_t commandId, int updateInputs) {
    ZOA_DupCommand* command = nullptr;
    if (!m_userConfig || !m_userConfig->GetCommandList()->GetCommand(commandId, &command)) return 0;
    for (ZOA_ListItem<ZOA_MultiView*>& item : m_views) {
        ZOA_MultiView* pane = item.GetData();
        if (pane->GetViewMode() == ZOA_VIEW_PROFILES && pane->GetTool() &&
            !pane->GetTool()->SelectCommand(commandId))
            return 0;
    }
    if (m_window) m_window->HostSetCurrentProfileId(static_cast<int>(commandId));
    if (updateInputs) UpdateInputViews();
    return 1;
}

int ZOA_DupSideBar::GetCurrentCommand(ZOA_DupCommand** command) {
    if (!m_window || !m_userConfig) return 0;
    const int id = m_window->HostCurrentProfileId();
    // A negative id means that no profile is current. It must be caught before the cast, which
    // would turn -1 into 4294967295.
    if (id < 0) return 0;
    return m_userConfig->GetCommandList()->GetCommand(static_cast<uint32_t>(id), command);
}

int ZOA_DupSideBar::SetDirIcons(const char* image) {
    ForEachTool([&](ZOA_MultiView*, ZOA_MultiViewTool* tool) { tool->SetDirIcons(image); });
    return 1;
}

int ZOA_DupSideBar::SetDirIcon(const char* path, const char* image) {
    ForEachTool([&](ZOA_MultiView*, ZOA_MultiViewTool* tool) { tool->SetDirIcon(path, image); });
    return 1;
}

int ZOA_DupSideBar::ClearStatus() {
    ForEachTool([](ZOA_MultiView*, ZOA_MultiViewTool* tool) { tool->ClearStatus(); });
    return 1;
}

int ZOA_DupSideBar::FillStatus(ZUM_ProcManager* process) {
    ForEachTool([&](ZOA_MultiView*, ZOA_MultiViewTool* tool) { tool->FillStatus(process); });
    return 1;
}

int ZOA_DupSideBar::UpdateStatus(ZUM_ProcManager* process) {
    ForEachTool([&](ZOA_MultiView*, ZOA_MultiViewTool* tool) { tool->UpdateStatus(process); });
    return 1;
}

int ZOA_DupSideBar::UpdateStatus(ZOA_ConfigObj* results) {
    ForEachTool([&](ZOA_MultiView*, ZOA_MultiViewTool* tool) { tool->UpdateStatus(results); });
    return 1;
}
