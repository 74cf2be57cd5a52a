// The main window's frame: menus, tool bar, status bar, the three layouts, the user's key
// commands and the column sizes.
#include "desktop/ZOA_DupGui.h"

#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/DialogStyle.h"
#include "dialogs/shared/DupSetRows.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/records/ZOA_KeyCommand.h"
#include "zumgui/widgets/BarFit.h"
#include "zumgui/widgets/ZOA_StatusIcon.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Builds the window's fixed parts once and then adapts them to the chosen layout and the window's
// width. CreateWidgets makes the menus, tool bar, panes and status bar in an order the later steps
// rely on. InitLayout works on those widgets, so it must come after, and SwitchLayout steps it
// through the layouts 0, 1 and 2. Menu entries, tool buttons and key commands lead to the same
// command methods. Every resize fits the bars and columns again.
QIcon Image(const char* name) {
    return QIcon(QString(":/images/") + name);
}

// The minimum width of 180 keeps a counter from changing size as its number grows, as long as the
// text fits.
QLabel* CounterLabel(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(18);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setIndent(6);
    label->setMinimumWidth(180);
    return label;
}

// One entry per tool button, in the order CreateToolBar adds them, separators not counted.
// UpdateToolBarButtons pairs them by position, so a button added or moved there needs the same
// change here and in kToolWidths; otherwise the icons after it end up on the wrong buttons.
const char* const kToolIcons[] = {"norvwin",       "pause",  "stop",    "vormtk", "server",
                                  "network_drive", "action", "play",    "slides", "chart",
                                  "search",        "save",   "reports", "options"};
// Minimum button widths for layout 0, where the text stands under the icon.
const int kToolWidths[] = {54, 54, 54, 54, 60, 60, 60, 59, 56, 56, 56, 56, 56, 56};

} // namespace

// The menus come before the tool bar because CreateToolBar disables menu actions that CreateMenus
// stores. The side bar is created before the vertical splitter: a QSplitter places its children in
// the order they are made, so the side bar gets the left place.
int ZOA_DupGui::CreateWidgets() {
    CreateMenus();
    CreateToolBar();
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setChildrenCollapsible(false);
    m_mainSplitter->setHandleWidth(3);
    setCentralWidget(m_mainSplitter);
    m_sideBar = new ZOA_DupSideBar(m_mainSplitter, this);
    m_sideBar->setObjectName("SideBar");
    m_sideBar->LoadConfig();
    m_splitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(3);
    CreateDupView();

    CreateClsPanel();
    CreateClsView();

    CreateStatusBar();
    UpdateTotals();
    // The sizes go to the children in order. Qt shares out the real width in these proportions,
    // but a pane that cannot collapse does not shrink below its minimum, so the side bar may well
    // get more than 40.
    m_mainSplitter->setSizes({40, 830});
    m_splitter->setSizes({400, 20, 168});
    m_setTree->setFocus();
    return 1;
}

// The find, pause and stop actions are kept in members so that their state can be changed later;
// the other entries need no further access.
int ZOA_DupGui::CreateMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(Image("folder_16px.png"), "Load Norvale Report ...", this, &ZOA_DupGui::LoadResults);
    file->addAction(Image("database_16px.png"), "Open Report Database ...", this,
                    &ZOA_DupGui::OpenReportDatabase);
    file->addSeparator();
    file->addAction(Image("save_16px.png"), "Backup Configuration ...", this,
                    &ZOA_DupGui::BackupConfiguration);
    file->addAction("Restore Configuration ...", this, &ZOA_DupGui::RestoreConfiguration);
    file->addSeparator();
    file->addAction("Exit", this, &ZOA_DupGui::Exit);

    QMenu* command = menuBar()->addMenu("&Command");
    m_findAction = command->addAction(Image("norvwin_16px.png"), "Find Duplicate Files ...", this,
                                      &ZOA_DupGui::FindDuplicates);
    m_pauseAction =
        command->addAction(Image("pause_16px.png"), "Pause Operation ...", this, &ZOA_DupGui::PauseProcess);
    m_stopAction =
        command->addAction(Image("stop_16px.png"), "Stop Operation ...", this, &ZOA_DupGui::StopProcess);
    command->addSeparator();
    command->addAction(Image("server_16px.png"), "Find Duplicates in Local Disks ...", this,
                       &ZOA_DupGui::OpenFileNavigator);
    command->addAction(Image("network_drive_16px.png"), "Find Duplicates in Network Servers ...", this,
                       &ZOA_DupGui::FindNetworkDuplicates);
    command->addSeparator();
    command->addAction(Image("save_16px.png"), "Save Report ...", this, &ZOA_DupGui::SaveReport);
    command->addAction(Image("search_16px.png"), "Search Files ...", this, &ZOA_DupGui::SearchFiles);
    command->addSeparator();
    QMenu* charts = command->addMenu(Image("chart_16px.png"), "View Pie Charts");
    InitChartsMenu(charts);
    // The chart entries share one handler, connected to the menu instead of to each action;
    // QMenu::triggered passes on the action that was chosen.
    connect(charts, &QMenu::triggered, this, &ZOA_DupGui::ChartsMenuTriggered);
    command->addAction(Image("slides_16px.png"), "View Slides ...", this, &ZOA_DupGui::ViewSlides);
    command->addAction(Image("reports_16px.png"), "View Reports ...", this, &ZOA_DupGui::ViewReports);
    command->addSeparator();
    command->addAction(Image("link_16px.png"), "Replace Duplicate Files With Shortcuts", this,
                       &ZOA_DupGui::ReplaceWithShortcuts);
    command->addAction(Image("hard_link_16px.png"), "Replace Duplicate Files With Hard Links", this,
                       &ZOA_DupGui::ReplaceWithHardLinks);
    command->addAction(Image("file_move_16px.png"), "Move Duplicate Files to Directory ...", this,
                       &ZOA_DupGui::MoveDuplicatesTo);
    command->addSeparator();
    command->addAction(Image("gzip_file_16px.png"), "Compress Duplicate Files", this,
                       &ZOA_DupGui::CompressDuplicates);
    command->addAction(Image("gzip_move_16px.png"), "Compress and Move to Directory ...", this,
                       &ZOA_DupGui::CompressAndMoveTo);
    command->addSeparator();
    command->addAction(Image("file_delete_16px.png"), "Delete All Duplicate Files", this,
                       &ZOA_DupGui::DeleteDuplicates);
    command->addSeparator();
    command->addAction(Image("select_16px.png"), "Select Newest Files as Duplicates", this,
                       &ZOA_DupGui::SelectNewestDuplicates);
    command->addAction("Select Oldest Files as Duplicates", this, &ZOA_DupGui::SelectOldestDuplicates);
    command->addSeparator();
    command->addAction(Image("play_16px.png"), "Execute Duplicate Files Removal Actions ...", this,
                       &ZOA_DupGui::ExecuteActions);
    command->addSeparator();
    command->addAction("Unselect All Duplicates", this, &ZOA_DupGui::UnselectAllDuplicates);
    command->addAction("Clear All Actions", this, &ZOA_DupGui::ClearAllActions);

    QMenu* tools = menuBar()->addMenu("&Tools");
    tools->addAction(Image("layouts_16px.png"), "Switch Layout", this, &ZOA_DupGui::SwitchLayout);
    tools->addSeparator();
    tools->addAction(Image("network_drive_16px.png"), "Connect Network Drive ...", this,
                     &ZOA_DupGui::ConnectNetworkDrive);
    tools->addAction("Manage Network Drives ...", this, &ZOA_DupGui::ManageNetworkDrives);
    tools->addSeparator();
    tools->addAction(Image("error_log_16px.png"), "View Message Console ...", this,
                     &ZOA_DupGui::ViewMessageConsole);
    tools->addAction(Image("sound_16px.png"), "Notification Sounds ...", this,
                     &ZOA_DupGui::NotificationSounds);
    tools->addAction(Image("plugin_16px.png"), "Manage Plugins ...", this, &ZOA_DupGui::ManagePlugins);
    tools->addSeparator();
    tools->addAction(Image("options_16px.png"), "Advanced Options ...", this, &ZOA_DupGui::AdvancedOptions);
    AddHelpMenu();
    return 1;
}

// Creates the buttons with text only. Their icons and widths come from UpdateToolBarButtons, which
// InitLayout calls once the layout is known.
int ZOA_DupGui::CreateToolBar() {
    m_toolBar = addToolBar("ToolBar");
    m_toolBar->setObjectName("ToolBar");
    m_toolBar->setFloatable(false);
    m_toolBar->setMovable(false);
    auto button = [this](const char* text, const char* tip, auto slot) {
        QAction* action = m_toolBar->addAction(text, this, slot);
        if (tip) action->setToolTip(tip);
        return action;
    };
    // Adds a button that only opens a menu. The action has no slot of its own, so the popup mode
    // is set to InstantPopup: a plain click then opens the menu at once.
    auto dropDown = [this](const char* text, const char* tip, QMenu* menu) {
        QAction* action = m_toolBar->addAction(text);
        action->setMenu(menu);
        if (tip) action->setToolTip(tip);
        if (auto* b = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
            b->setPopupMode(QToolButton::InstantPopup);
        return action;
    };
    m_duplicatesButton = button("Duplicates", "Find Duplicate Files", &ZOA_DupGui::FindDuplicates);
    m_pauseButton = button("Pause", "Pause Operation", &ZOA_DupGui::PauseProcess);
    m_stopButton = button("Stop", "Stop Operation", &ZOA_DupGui::StopProcess);
    m_toolBar->addSeparator();
    // The menu belongs to the window, since QAction::setMenu does not take ownership of it.
    auto* wizard = new QMenu(this);
    FillWizardMenu(wizard);
    connect(wizard, &QMenu::triggered, this, &ZOA_DupGui::WizardActionTriggered);
    m_wizardButton = dropDown("Wizard", "Duplicate Files Search Wizard", wizard);
    m_toolBar->addSeparator();
    button("Computer", "Find Duplicates in Local Disks", &ZOA_DupGui::OpenFileNavigator);
    button("Network", "Find Duplicates in Network Servers", &ZOA_DupGui::FindNetworkDuplicates);
    m_toolBar->addSeparator();
    auto* actions = new QMenu(this);
    actions->addAction(Image("link_16px.png"), "Replace Duplicate Files With Shortcuts", this,
                       &ZOA_DupGui::ReplaceWithShortcuts);
    actions->addAction(Image("hard_link_16px.png"), "Replace Duplicate Files With Hard Links", this,
                       &ZOA_DupGui::ReplaceWithHardLinks);
    actions->addAction(Image("file_move_16px.png"), "Move Duplicate Files to Directory ...", this,
                       &ZOA_DupGui::MoveDuplicatesTo);
    actions->addSeparator();
    actions->addAction(Image("gzip_file_16px.png"), "Compress Duplicate Files", this,
                       &ZOA_DupGui::CompressDuplicates);
    actions->addAction(Image("gzip_move_16px.png"), "Compress and Move to Directory ...", this,
                       &ZOA_DupGui::CompressAndMoveTo);
    actions->addSeparator();
    actions->addAction(Image("file_delete_16px.png"), "Delete All Duplicate Files", this,
                       &ZOA_DupGui::DeleteDuplicates);
    actions->addSeparator();
    actions->addAction("Clear All Actions", this, &ZOA_DupGui::ClearAllActions);
    dropDown("Actions", "Select Duplicate Files Removal Actions", actions);
    button("Execute", "Execute Duplicate Files Removal Actions", &ZOA_DupGui::ExecuteActions);
    m_toolBar->addSeparator();
    button("Slides", "View Slides", &ZOA_DupGui::ViewSlides);
    // A second charts menu, filled and connected like the one in the Command menu, so both offer
    // the same entries.
    auto* charts = new QMenu(this);
    InitChartsMenu(charts);
    connect(charts, &QMenu::triggered, this, &ZOA_DupGui::ChartsMenuTriggered);
    dropDown("Charts", nullptr, charts);
    button("Search", "Search Files", &ZOA_DupGui::SearchFiles);
    m_toolBar->addSeparator();
    button("Save", "Save Report", &ZOA_DupGui::SaveReport);
    button("Reports", "View Reports", &ZOA_DupGui::ViewReports);
    m_toolBar->addSeparator();
    button("Options", "Advanced Options", &ZOA_DupGui::AdvancedOptions);
    // Nothing can be paused or stopped yet. Each command exists as a button and as a menu entry,
    // and both must be switched together.
    m_pauseButton->setEnabled(false);
    m_stopButton->setEnabled(false);
    m_pauseAction->setEnabled(false);
    m_stopAction->setEnabled(false);
    // AdvancedOptions repeats this test after its dialog, so a change of the option shows at once.
    m_toolBar->setVisible(m_userConfig.GetAdvancedOption("Show Main Toolbar") != 0);
    return 1;
}

// The fields are added from left to right; the last argument of addWidget is the stretch, and only
// the selected counter has one, so it takes the spare width.
int ZOA_DupGui::CreateStatusBar() {
    m_statusIcon = new ZOA_StatusIcon(statusBar(), 18, 2);
    m_statusIcon->SetActive(0);
    m_statusIcon->SetStatus(3);
    statusBar()->addWidget(m_statusIcon, 0);
    m_statusText = new QLabel("Idle", statusBar());
    m_statusText->setFixedHeight(18);
    m_statusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_statusText->setIndent(6);
    m_statusText->setFixedWidth(208);
    // The process-errors button sits at the label's right end: the text stops before it.
    m_statusText->setContentsMargins(0, 0, 18, 0);
    statusBar()->addWidget(m_statusText, 0);
    m_processErrors = new QToolButton(m_statusText);
    // Relies on the fixed width set above: 208 - 17 puts the button at x = 191, and its 16 pixels
    // end one pixel before the label's edge. In the height of 18 it has one pixel above and one
    // below.
    m_processErrors->setGeometry(m_statusText->width() - 17, 1, 16, 16);
    m_processErrors->setStyleSheet(
        "QToolButton { border: none; background-color: none; } QToolButton:hover { "
        "border: 1px solid #8f8f91; border-radius: 2px; background-color: #fdfdfd; }");
    m_processErrors->setIconSize(QSize(14, 14));
    m_processErrors->setAutoRaise(true);
    m_processErrors->setToolTip("View Process Errors");
    m_processErrors->setIcon(QIcon(":/images/process_errors_14px.png"));
    connect(m_processErrors, &QToolButton::clicked, this, &ZOA_DupGui::ViewProcessErrors);
    // Stays out of sight until there is a reason to show it; the margin for it is reserved all the
    // time, so the text does not move when it appears.
    m_processErrors->hide();
    m_totalLabel = CounterLabel(statusBar(), "Total:");
    m_duplicatesLabel = CounterLabel(statusBar(), "Duplicates:");
    m_selectedLabel = CounterLabel(statusBar(), "Selected:");
    statusBar()->addWidget(m_totalLabel, 0);
    statusBar()->addWidget(m_duplicatesLabel, 0);
    statusBar()->addWidget(m_selectedLabel, 1);
    return 1;
}

// Layout 0 has large icons with text below and shows the side bar and the category panes. Layout 1
// has small icons with text beside them and no side bar. Layout 2 has small icons only and hides
// the category panes as well. Another id is reported and returns 0 before a widget is touched.
int ZOA_DupGui::InitLayout(int id) {
    m_layoutId = id;
    if (id < 0 || id > 2) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::InitLayout: Invalid GUI layout ID - %d", id);
        return 0;
    }
    static const Qt::ToolButtonStyle kStyles[] = {Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextBesideIcon,
                                                  Qt::ToolButtonIconOnly};
    m_toolBar->setToolButtonStyle(kStyles[id]);
    m_toolBar->setIconSize(id == 0 ? QSize(32, 32) : QSize(16, 16));
    // Reads m_layoutId, not a parameter, so the id has to be stored before this call.
    UpdateToolBarButtons();
    m_sideBar->setVisible(id == 0);
    m_clsPanel->setVisible(id != 2);
    m_clsTree->setVisible(id != 2);
    const QSize size = id == 2 ? QSize(640, 400) : QSize(880, 620);
    // The minimum goes first: when layout 2 follows layout 1, the old minimum of 880 x 620 would
    // otherwise hold back the resize to 640 x 400.
    setMinimumSize(size);
    resize(size);
    // Called directly because layouts 0 and 1 have the same size: switching between them may bring
    // no resize event, yet the button style and icon size have changed.
    FitBars();
    return 1;
}

void ZOA_DupGui::SwitchLayout() {
    int next = m_layoutId + 1;
    // Goes round 0, 1, 2 and back to 0. An id out of range that InitLayout has stored also leads
    // to 0 here: 7 gives 8, and -5 gives -4.
    if (next >= 3 || next < 0) next = 0;
    InitLayout(next);
}

// Gives each button the icon file and minimum width of the current layout. The first button, for
// example, gets "norvwin_32px.png" and 54 pixels in layout 0, but "norvwin_16px.png" and no
// minimum in the others.
int ZOA_DupGui::UpdateToolBarButtons() {
    if (m_layoutId < 0 || m_layoutId > 2) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::UpdateToolBarButtons: Invalid GUI layout ID - %d",
                   m_layoutId);
        return 0;
    }
    const char* size = m_layoutId == 0 ? "32px" : "16px";
    size_t n = 0;
    for (QAction* action : m_toolBar->actions()) {
        // Separators are actions too. They are passed over without advancing n, which keeps n in
        // step with the tables; the next test stops the loop at the end of kToolIcons.
        if (action->isSeparator()) continue;
        if (n >= std::size(kToolIcons)) break;
        action->setIcon(QIcon(QString(":/images/%1_%2.png").arg(kToolIcons[n]).arg(size)));
        if (QWidget* w = m_toolBar->widgetForAction(action))
            w->setMinimumWidth(m_layoutId == 0 ? kToolWidths[n] : 0);
        ++n;
    }
    return 1;
}

// Turns the key press into text and looks for the same text among the user's key commands. Returns
// 1 when a command has that key, even if the switch does nothing for its id, and 0 when there is
// no text or no match.
int ZOA_DupGui::HandleShortcut(QKeyEvent* event) {
    // Without the keypad flag, a digit typed on the keypad gives the same text as one from the
    // main row.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Yields text such as "Ctrl+S" in the platform's own spelling. The comparison below is exact,
    // so a stored key must be spelled the same way, capitals included.
    const QByteArray text = QKeySequence(QKeyCombination(modifiers, Qt::Key(event->key())))
                                .toString(QKeySequence::NativeText)
                                .toUtf8();
    if (text.isEmpty()) return 0;
    ZOA_KeyCommand* match = nullptr;
    // The loop ends at the first match, so of two commands with the same key the earlier one in
    // the list runs. Items without data are skipped.
    for (ZOA_ListItem<ZOA_KeyCommand*>* i = m_userConfig.GetKeyboardShortcuts()->GetHead(); i && !match;
         i = i->GetNext())
        if (i->GetData() && text == i->GetData()->GetKey()) match = i->GetData();
    if (!match) return 0;
    switch (match->GetCmdId()) {
    case ZOA_KEYCMD_START:
        FindDuplicates();
        break;
    case ZOA_KEYCMD_PAUSE:
        PauseProcess();
        break;
    case ZOA_KEYCMD_CONTINUE:
        ContinueProcess();
        break;
    case ZOA_KEYCMD_STOP:
        StopProcess();
        break;
    case ZOA_KEYCMD_SAVE:
        SaveReport();
        break;
    case ZOA_KEYCMD_LOAD:
        LoadResults();
        break;
    case ZOA_KEYCMD_DATABASE:
        OpenReportDatabase();
        break;
    case ZOA_KEYCMD_NETWORK:
        FindNetworkDuplicates();
        break;
    case ZOA_KEYCMD_OPTIONS:
        AdvancedOptions();
        break;
    case ZOA_KEYCMD_CONSOLE:
        ViewMessageConsole();
        break;
    case ZOA_KEYCMD_ERRORS:
        ViewProcessErrors();
        break;
    case ZOA_KEYCMD_HELP:
        OnlineHelp();
        break;
    case ZOA_KEYCMD_LAYOUT:
        SwitchLayout();
        break;
    case ZOA_KEYCMD_EXIT:
        // close() sends a close event, so the window's close handling runs before it goes away.
        close();
        break;
    default:
        break;
    }
    return 1;
}

// Qt offers a key press to the focused widget first; it reaches the window only when the widgets
// below it have let it pass.
void ZOA_DupGui::keyPressEvent(QKeyEvent* event) {
    HandleShortcut(event);
}

// Qt can deliver this event before all the widgets exist, which is why FitBars and ResizeColumns
// test their pointers first.
void ZOA_DupGui::resizeEvent(QResizeEvent* event) {
    ZUM_MainWindow::resizeEvent(event);
    FitBars();
    ResizeColumns();
}

void ZOA_DupGui::FitBars() {
    if (m_toolBar) norv::FitToolButtons(m_toolBar, width());
    // The status text stands for all five fields here, since CreateStatusBar makes them in one
    // call.
    if (m_statusText)
        norv::FitStatusFields(statusBar(),
                              {m_statusIcon, m_statusText, m_totalLabel, m_duplicatesLabel, m_selectedLabel},
                              width());
}

namespace {

// Column 1 takes whatever the other columns leave of the visible width; the last column keeps
// its own width instead of stretching over the rest.
void FillPathColumn(QTreeWidget* tree, int lastWidth) {
    const int last = tree->columnCount() - 1;
    // Must be off, or Qt would stretch the last column over the width given to it next.
    tree->header()->setStretchLastSection(false);
    tree->setColumnWidth(last, lastWidth);
    // Summed after the last column has its new width, so that width is counted. Hidden columns
    // take no space and are left out.
    int others = 0;
    for (int i = 0; i < tree->columnCount(); ++i)
        if (i != 1 && !tree->isColumnHidden(i)) others += tree->columnWidth(i);
    // With a viewport of 800 and 300 in the other columns, column 1 gets 500. With a viewport of
    // 340 only 40 would be left, so it gets 80 and the tree becomes wider than its view.
    tree->setColumnWidth(1, std::max(80, tree->viewport()->width() - others));
}

} // namespace

// The two trees differ only in the width of their last column. A tree that does not exist yet is
// skipped.
int ZOA_DupGui::ResizeColumns() {
    if (m_setTree) FillPathColumn(m_setTree, 100);
    if (m_clsTree) FillPathColumn(m_clsTree, 80);
    return 1;
}
