// The results window's structure, timer and set tree.
#include "dialogs/results/ZOA_DupResultsDlg.h"

#include "dialogs/results/ZOA_DupClsView.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/CategoryRows.h"
#include "dialogs/shared/DialogStyle.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/GuiText.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"
#include "zumgui/window/ZUM_MainWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <cinttypes>

namespace {

// The fixed size is the height of a horizontal line and the width of a vertical one; the other
// direction follows the layout.
QFrame* Line(QWidget* parent, QFrame::Shape shape, int fixed) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    if (shape == QFrame::HLine)
        line->setFixedHeight(fixed);
    else
        line->setFixedWidth(fixed);
    return line;
}

} // namespace

void ZOA_DupView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEvent(event);
}

// Only builds the widgets and their connections; the display, the classification and the timer
// start in UpdateDialog, which must be called before the window is of use. m_displayQueue and
// m_filter are obtained from m_display, so m_display has to be constructed before them.
ZOA_DupResultsDlg::ZOA_DupResultsDlg(QWidget* parent, ZUM_MainWindow* mainWindow, ZUM_Config* config,
                                     ZOA_DupConfigUser* user, ZOA_ConfigObj* params,
                                     ZOA_SearchRuleSet* customRules, ZOA_DupReport* report)
    : QDialog(parent, mainWindow ? Qt::WindowMaximizeButtonHint : Qt::WindowMinMaxButtonsHint),
      m_mainWindow(mainWindow), m_config(config), m_user(user), m_params(params), m_customRules(customRules),
      m_report(report), m_display(config, user, params), m_displayQueue(m_display.GetDisplayQueue()),
      m_classifier(config, user, params, customRules), m_filter(m_display.GetFilter()), m_icons(config) {
    m_classifier.Init();
    setSizeGripEnabled(true);
    // A null report is tolerated here, but UpdateDialog reads the report without a check, so the
    // caller must pass a real one; CreateResultsWindow returns early on null.
    m_localAndCurrent = report && report->IsLocal() && report->IsCurrent() ? 1 : 0;
    setWindowTitle("Duplicate Files");
    setLayout(&m_mainLayout);
    m_mainLayout.setContentsMargins(0, 0, 0, 0);
    m_mainLayout.setSpacing(0);
    m_mainLayout.addSpacing(2);
    m_mainLayout.addWidget(Line(this, QFrame::HLine, 4), 1);
    m_mainLayout.addSpacing(1);
    m_mainLayout.addLayout(&m_toolBarLayout);
    m_toolBarLayout.addSpacing(2);

    m_select = AddToolBarButton("Select", ":/images/select_32px.png", 62);
    m_select->setToolTip("Select the Original File and Duplicate Files");
    auto* select = new QMenu(this);
    select->addAction(QIcon(":/images/time_16px.png"), "Newest Files as Duplicates", this,
                      &ZOA_DupResultsDlg::SelectNewestDuplicates);
    select->addAction("Oldest Files as Duplicates", this, &ZOA_DupResultsDlg::SelectOldestDuplicates);
    select->addSeparator();
    select->addAction(QIcon(":/images/clear_16px.png"), "Unselect All", this,
                      &ZOA_DupResultsDlg::UnselectAllDuplicates);
    m_select->setMenu(select);
    m_select->setPopupMode(QToolButton::InstantPopup);

    m_actions = AddToolBarButton("Actions", ":/images/action_32px.png", 62);
    m_actions->setToolTip("Select Duplicate Files Removal Actions");
    auto* actions = new QMenu(this);
    actions->addAction(QIcon(":/images/link_16px.png"), "Replace Duplicate Files With Shortcuts", this,
                       &ZOA_DupResultsDlg::ReplaceWithShortcuts);
    actions->addAction(QIcon(":/images/hard_link_16px.png"), "Replace Duplicate Files With Hard Links", this,
                       &ZOA_DupResultsDlg::ReplaceWithHardLinks);
    actions->addAction(QIcon(":/images/file_move_16px.png"), "Move Duplicate Files to Directory ...", this,
                       &ZOA_DupResultsDlg::MoveDuplicatesTo);
    actions->addSeparator();
    actions->addAction(QIcon(":/images/gzip_file_16px.png"), "Compress Duplicate Files", this,
                       &ZOA_DupResultsDlg::CompressDuplicates);
    actions->addAction(QIcon(":/images/gzip_move_16px.png"), "Compress and Move to Directory ...", this,
                       &ZOA_DupResultsDlg::CompressAndMoveTo);
    actions->addSeparator();
    actions->addAction(QIcon(":/images/file_delete_16px.png"), "Delete All Duplicate Files", this,
                       &ZOA_DupResultsDlg::DeleteDuplicates);
    m_actions->setMenu(actions);
    m_actions->setPopupMode(QToolButton::InstantPopup);
    AddToolBarSeparator();

    m_execute = AddToolBarButton("Execute", ":/images/play_32px.png", 62);
    m_execute->setToolTip("Execute Duplicate Files Removal Actions");
    connect(m_execute, &QToolButton::clicked, this, &ZOA_DupResultsDlg::PreviewActions);
    AddToolBarSeparator();

    m_slides = AddToolBarButton("Slides", ":/images/slides_32px.png", 60);
    connect(m_slides, &QToolButton::clicked, this, &ZOA_DupResultsDlg::ViewSlides);
    m_charts = AddToolBarButton("Charts", ":/images/chart_32px.png", 60);
    auto* charts = new QMenu(this);
    InitChartsMenu(charts);
    connect(charts, &QMenu::triggered, this, &ZOA_DupResultsDlg::ChartsMenuTriggered);
    m_charts->setMenu(charts);
    m_charts->setPopupMode(QToolButton::InstantPopup);
    m_search = AddToolBarButton("Search", ":/images/search_32px.png", 62);
    m_search->setToolTip("Search Files");
    connect(m_search, &QToolButton::clicked, this, &ZOA_DupResultsDlg::SearchFiles);
    AddToolBarSeparator();
    m_save = AddToolBarButton("Save", ":/images/save_32px.png", 62);
    m_save->setToolTip("Save Duplicate Files Report");
    connect(m_save, &QToolButton::clicked, this, &ZOA_DupResultsDlg::SaveReport);
    m_export = AddToolBarButton("Export", ":/images/database_32px.png", 62);
    m_export->setToolTip("Export Duplicate Files To SQL Database");
    connect(m_export, &QToolButton::clicked, this, &ZOA_DupResultsDlg::ExportToDatabase);
    AddToolBarSeparator();
    QToolButton* info = AddToolBarButton("Info", ":/images/options_32px.png", 60);
    info->setToolTip("Show Duplicate Files Report Properties");
    connect(info, &QToolButton::clicked, this, &ZOA_DupResultsDlg::ViewReportInfo);
    m_toolBarLayout.addStretch();

    m_mainLayout.addWidget(Line(this, QFrame::HLine, 4), 1);
    m_mainLayout.addSpacing(3);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(3);
    m_mainLayout.addWidget(m_splitter, 1);
    // Children join a QSplitter in the order they are created, so these calls set the order from
    // top to bottom: set tree, category bar, category tree. The three sizes that follow go by that
    // order.
    CreateDupView();
    CreateClsPanel();
    CreateClsView();
    m_splitter->setSizes({400, 20, 174});

    auto* status = new QStatusBar(this);
    m_mainLayout.addWidget(status, 0);
    m_readyIcon = new QLabel(status);
    m_readyIcon->setFixedSize(18, 18);
    m_readyIcon->setAlignment(Qt::AlignCenter);
    m_readyIcon->setPixmap(QIcon(":/images/ready_16px.png").pixmap(16, 16));
    status->addWidget(m_readyIcon);
    // The counters are 180 wide at least and grow with their text ("Duplicates: 115 Files,
    // 50.27 MB" does not fit 180); the empty label after them gives the room back.
    m_dupLabel = new QLabel("Duplicates:", status);
    m_dupLabel->setFixedHeight(18);
    m_dupLabel->setMinimumWidth(180);
    m_dupLabel->setIndent(6);
    status->addWidget(m_dupLabel);
    m_selLabel = new QLabel("Selected:", status);
    m_selLabel->setFixedHeight(18);
    m_selLabel->setMinimumWidth(180);
    m_selLabel->setIndent(6);
    status->addWidget(m_selLabel);
    m_stretchLabel = new QLabel(status);
    m_stretchLabel->setFixedHeight(18);
    m_stretchLabel->setIndent(6);
    status->addWidget(m_stretchLabel, 1);
    setMinimumSize(722, 506);
    resize(722, 506);
}

// The order keeps the report alive for as long as something reads it: first the timer goes, so no
// tick starts new work, then the display and the classifier stop, then the rows are cleared, and
// last the report is deleted, if this window owns it.
ZOA_DupResultsDlg::~ZOA_DupResultsDlg() {
    if (m_timerId) killTimer(m_timerId);
    m_display.StopProcess(1);
    m_classifier.StopProcess();
    // The rows point into the report: they go before it.
    if (m_dupView) m_dupView->clear();
    if (m_ownsReport) delete m_report;
}

QToolButton* ZOA_DupResultsDlg::AddToolBarButton(const char* text, const char* icon, uint32_t minimumWidth) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumWidth(int(minimumWidth));
    m_toolBarLayout.addWidget(button, 0);
    return button;
}

int ZOA_DupResultsDlg::AddToolBarSeparator() {
    m_toolBarLayout.addWidget(Line(this, QFrame::VLine, 6));
    return 1;
}

// Finds a button by its exact caption and returns the first match, or null. The search goes
// through nested children too, so buttons outside the tool bar are compared as well; a caption
// used twice gives whichever comes first.
QToolButton* ZOA_DupResultsDlg::GetToolButton(const char* text) const {
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

int ZOA_DupResultsDlg::CreateDupView() {
    m_dupView = new ZOA_DupView(m_splitter, this);
    // These are starting widths; resizeEvent later sets only column 1, so the others keep the 384
    // they add up to.
    static const int widths[7] = {22, 280, 22, 80, 80, 80, 100};
    norv::SetupSetTree(m_dupView, widths, norv::kTreeSelectionStyle);
    connect(m_dupView, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupResultsDlg::SetClicked);
    return 1;
}

int ZOA_DupResultsDlg::CreateClsPanel() {
    const norv::CategoryBar bar =
        norv::BuildCategoryBar(m_splitter, norv::kResultsPanel, norv::kResultsCategoryBar);
    m_clsPanel = bar.panel;
    m_clsMode = bar.mode;
    m_clsStatus = bar.status;
    m_progress = bar.progress;
    m_clearFilter = bar.clear;
    // The signals are connected after the bar is complete, so filling the mode box while it is
    // built cannot call ClsModeChanged. The data of the chosen entry is the mode that ResetDisplay
    // and ClassifyDupSets read.
    connect(m_clsMode, &QComboBox::currentIndexChanged, this, &ZOA_DupResultsDlg::ClsModeChanged);
    connect(m_clearFilter, &QToolButton::clicked, this, &ZOA_DupResultsDlg::ClsClearFilters);
    return 1;
}

int ZOA_DupResultsDlg::CreateClsView() {
    m_clsView = new ZOA_DupClsView(m_splitter, this);
    m_clsView->setStyleSheet(norv::kTreeSelectionStyle);
    m_clsView->setRootIsDecorated(false);
    m_clsView->setUniformRowHeights(true);
    m_clsView->setSortingEnabled(false);
    m_clsView->setItemsExpandable(false);
    m_clsView->setAllColumnsShowFocus(true);
    m_clsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_clsView->setIconSize(QSize(16, 16));
    m_clsView->setColumnCount(5);
    m_clsView->setHeaderLabels({"", "Category", "Files", "Space", "Space (%)"});
    const int widths[] = {22, 280, 80, 80, 80};
    for (int i = 0; i < 5; ++i)
        m_clsView->header()->resizeSection(i, widths[i]);
    m_clsView->header()->setSectionsMovable(false);
    // The header is hidden but still governs the column widths, which is why its sections are
    // sized above and resizeEvent can go on adjusting them.
    m_clsView->setHeaderHidden(true);
    connect(m_clsView, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupResultsDlg::ClsItemClicked);
    return 1;
}

void ZOA_DupResultsDlg::SetToolsEnabled(bool enabled) {
    for (QToolButton* b : {m_save, m_charts, m_select, m_actions, m_execute})
        b->setEnabled(enabled);
}

// Starts everything that fills the window. The display and the classifier produce their results
// apart from the widgets, and the timer fetches them ten times a second; without it no set would
// appear, so a failed timer makes the whole call fail and CreateResultsWindow deletes the window.
int ZOA_DupResultsDlg::UpdateDialog() {
    SetToolsEnabled(m_report->GetDupFiles() > 0);
    ResetDisplay();
    UpdateStatusBar();
    ClassifyDupSets();
    m_timerId = startTimer(100);
    if (m_timerId == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupResultsDlg::UpdateDialog: Cannot start update timer");
        return 0;
    }
    return 1;
}

// Starts listing the sets afresh for the present mode and filter. The running display is stopped
// before the tree is cleared, and m_rowsShown returns to 0 because timerEvent compares it with the
// sets submitted by the new run; a stale count could keep the display phase from ending.
int ZOA_DupResultsDlg::ResetDisplay() {
    const uint32_t mode = uint32_t(m_clsMode->currentData().toULongLong());
    m_display.StopProcess(0);
    m_dupView->clear();
    m_rowsShown = 0;
    if (!m_display.StartProcess(m_report, m_filterActive, mode, m_report->GetMaxDisplaySet())) return 0;
    m_displayActive = 1;
    UpdateStatusBar();
    return 1;
}

// The selected counters are recomputed first, since a successful ResetDisplay ends by showing them
// in the status bar.
int ZOA_DupResultsDlg::ResetAll() {
    m_report->UpdateSelectedCounters();
    ResetDisplay();
    for (QToolButton* b : {m_save, m_charts, m_actions, m_select})
        b->setEnabled(false);
    return 1;
}

int ZOA_DupResultsDlg::UpdateDupView(uint32_t maximum) {
    norv::DrainSetQueue(m_dupView, m_displayQueue, m_report, maximum, norv::kResultsBar, &m_rowsShown);
    return 1;
}

int ZOA_DupResultsDlg::UpdateStatusBar() {
    m_dupLabel->setText(
        norv::FilesCounterText("Duplicates", m_report->GetDupFiles(), m_report->GetDiskSpace()));
    m_selLabel->setText(
        norv::FilesCounterText("Selected", m_report->GetSelectedFiles(), m_report->GetSelectedSpace()));
    return 1;
}

// Carries results from the display and the classifier into the widgets. The two are polled
// independently of each other but write to the same progress bar; when both are busy, the
// classifier's value is written last and is the one seen.
void ZOA_DupResultsDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId) return;
    if (m_displayActive) {
        // The cap keeps a tick short so that the window stays responsive: 1200 waiting sets go in
        // over three ticks, as 500, 500 and 200.
        if (m_displayQueue->Count() > 0) UpdateDupView(500);
        // A finished display process is not enough to stop. Sets may still wait in the queue
        // because of the cap, so the phase ends only when the process has stopped, the rows match
        // the submitted sets and the queue is empty.
        const bool running = m_display.GetProcessStatus() == ZOA_STATUS_RUNNING ||
                             m_display.GetSubmittedSets() != m_rowsShown || m_displayQueue->Count() > 0;
        if (running) {
            const uint32_t sets = m_report->GetDupSetCount();
            // Without a filter at most GetMaxDisplaySet sets count as the 100 percent; with a
            // filter all sets do. With 20000 sets, a maximum of 5000 and 2500 ready, the
            // unfiltered bar shows 50 and the filtered one 12. A total of 0 gives 0 instead of a
            // division by zero.
            const uint32_t total = m_filterActive ? sets : std::min(sets, m_report->GetMaxDisplaySet());
            const int progress =
                total ? int(double(m_display.GetReadySetCount()) / double(total) * 100.0) : 0;
            m_progress->setStyleSheet(norv::kProgressRunningStyle);
            m_progress->setValue(std::min(progress, 100));
        } else {
            m_progress->setStyleSheet(norv::kProgressIdleStyle);
            m_progress->setValue(100);
            m_displayActive = 0;
        }
    }
    // An error is handled like a completion, so the bar and the status text do not stay in the
    // running state.
    const uint32_t cls = m_classifier.GetProcessStatus();
    if (cls == ZOA_STATUS_RUNNING)
        ClsUpdateProgress();
    else if (cls == ZOA_STATUS_COMPLETED || cls == ZOA_STATUS_ERROR)
        ClsUpdateCompleted();
}

void ZOA_DupResultsDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Column 1 takes the width that the other columns leave. At the smallest window width of 722
    // this gives 722 - 439 = 283 here and 722 - 337 = 385 below. The other columns start at 384
    // and 262 in all, so 55 and 75 remain for borders and a scroll bar.
    m_dupView->setColumnWidth(1, std::max(80, width() - 439));
    m_clsView->setColumnWidth(1, std::max(80, width() - 337));
}

// ---- Category panel: classification and its progress ----

int ZOA_DupResultsDlg::ClassifyDupSets() {
    const uint32_t mode = uint32_t(m_clsMode->currentData().toULongLong());
    // Any state but idle is stopped first, finished runs included, so that the classifier is not
    // cleared while it works.
    if (m_classifier.GetProcessStatus() != ZOA_STATUS_IDLE) m_classifier.StopProcess();
    m_classifier.ClearAll();
    m_clsView->clear();
    m_clsStatus->m_active = 1;
    m_clsStatus->SetStatusString(4, "Updating File Categories ...");
    m_progress->setValue(0);
    m_progress->setStyleSheet(norv::kProgressRunningStyle);
    return m_classifier.Classify(m_report, mode, 0, nullptr);
}

int ZOA_DupResultsDlg::ClsUpdateProgress() {
    m_progress->setValue(int(m_classifier.GetProgress()));
    return 1;
}

int ZOA_DupResultsDlg::ClsUpdateCompleted() {
    // Stopped before the tree is filled, so the categories no longer change while ClsUpdateView
    // reads them.
    m_classifier.StopProcess();
    ClsUpdateView();
    m_clsStatus->m_active = 0;
    m_clsStatus->SetStatusString(0, "File Categories");
    m_progress->setValue(100);
    m_progress->setStyleSheet(norv::kProgressIdleStyle);
    return 1;
}

int ZOA_DupResultsDlg::ClsUpdateView() {
    // The mode comes from the classifier and not from the mode box, so the rows are built for the
    // data they show.
    return norv::FillCategoryTree(m_clsView, &m_classifier, m_classifier.GetClsMode(), &m_icons,
                                  norv::kResultsPanel);
}
