/*
 * Builds the dialog as a filter row, a report list and a button row, and turns the filter settings
 * into list rows. The filter handlers all end in RefreshView, which reads both boxes and the text,
 * asks the index for the matches under the manager's lock and makes one row per match.
 * SelectFilter is the other way to enter a value: it offers the values found in the index and then
 * refreshes like the rest. The constructor does not fill the list; that takes a call of
 * RefreshView.
 */
#include "dialogs/reports/ZOA_DupReportsDlg.h"

#include "dialogs/reports/ZOA_DupReportsView.h"
#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupReportInfo.h"
#include "reports/ZOA_DupReportIndex.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Format.h"
#include "zumgui/text/GuiText.h"
#include "zumgui/widgets/ZOA_ListDlg.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cinttypes>

namespace {

// The code travels as the item data of a combo box and comes back through currentData, so the
// texts can change without touching the filter logic.
struct FilterChoice {
    const char* text;
    uint32_t code;
    const char* icon;
};
constexpr FilterChoice kFilterFields[] = {
    {"Command Name", ZOA_REPORT_FIELD_LABEL, ":/images/text_16px.png"},
    {"Report Title", ZOA_REPORT_FIELD_TITLE, ":/images/attr_16px.png"},
    {"Report Date", ZOA_REPORT_FIELD_DATE, ":/images/date_16px.png"},
    {"Report Time", ZOA_REPORT_FIELD_TIME, ":/images/time_16px.png"},
    {"Host Name", ZOA_REPORT_FIELD_HOST, ":/images/system_16px.png"},
    {"Input Dirs", ZOA_REPORT_FIELD_INPUT, ":/images/folder_16px.png"},
};
// Both boxes start on their first entry, because a combo box selects the first item added to it.
// The dialog therefore opens with "Command Name" and "Contains".
constexpr FilterChoice kFilterOperators[] = {
    {"Contains", 0, nullptr},
    {"Begins With", ZOA_REPORT_MATCH_BEGINS, nullptr},
    {"Ends With", ZOA_REPORT_MATCH_ENDS, nullptr},
    {"Equals", ZOA_REPORT_MATCH_EQUALS, nullptr},
};
// The title and icon of the value picker by field code; the last is the fallback.
constexpr FilterChoice kSelectTitles[] = {
    {"Select Command Name", ZOA_REPORT_FIELD_LABEL, ":/images/profile_16px.png"},
    {"Select Report Title", ZOA_REPORT_FIELD_TITLE, ":/images/filter_16px.png"},
    {"Select Host Name", ZOA_REPORT_FIELD_HOST, ":/images/system_16px.png"},
    {"Select Report Date", ZOA_REPORT_FIELD_DATE, ":/images/date_16px.png"},
    {"Select Report Time", ZOA_REPORT_FIELD_TIME, ":/images/time_16px.png"},
    {"Select Input Dirs", ZOA_REPORT_FIELD_INPUT, ":/images/folder_16px.png"},
    {"Select Filter Value", 0, ":/images/profile_16px.png"},
};
// The filter value reaches the index cut to this many bytes.
constexpr uint32_t kFilterValueBytes = 259;

struct ListColumn {
    const char* header;
    int width;
};
// The order is fixed by RefreshView, which writes cells by number: column 0 holds the icon and the
// report id, 1 to 7 the texts. Moving an entry here means changing the numbers there too.
constexpr ListColumn kColumns[] = {{"", 22},     {"Date", 72},   {"Time", 60},     {"Command", 140},
                                   {"Host", 80}, {"Inputs", 80}, {"Results", 140}, {"Title", 80}};

struct SummaryEntry {
    const char* text;
    const char* icon;
    void (ZOA_DupReportsDlg::*slot)();
};
// The menu puts "To " before each text, so the first entry reads "To HTML Format ...".
constexpr SummaryEntry kSummaryEntries[] = {
    {"HTML Format ...", ":/images/file_html_16px.png", &ZOA_DupReportsDlg::SaveSummaryReportHtml},
    {"Excel Format ...", ":/images/file_excel_16px.png", &ZOA_DupReportsDlg::SaveSummaryReportExcel},
    {"PDF Format ...", ":/images/file_pdf_16px.png", &ZOA_DupReportsDlg::SaveSummaryReportPdf},
    {"Text Format ...", ":/images/file_text_16px.png", &ZOA_DupReportsDlg::SaveSummaryReportText},
    {"CSV Format ...", ":/images/file_csv_16px.png", &ZOA_DupReportsDlg::SaveSummaryReportCsv},
    {"XML Format ...", ":/images/file_xml_16px.png", &ZOA_DupReportsDlg::SaveSummaryReportXml},
};

QFrame* SunkenLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(10);
    return line;
}

} // namespace

// Without a manager m_index is null, and RefreshView and SelectFilter return before they touch
// m_manager.
ZOA_DupReportsDlg::ZOA_DupReportsDlg(QWidget* parent, ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                     ZOA_ConfigObj* params, ZOA_DupReportManager* manager)
    : QDialog(parent), m_window(parent), m_config(config), m_userConfig(userConfig), m_params(params),
      m_manager(manager), m_index(manager ? manager->GetReportIndex() : nullptr) {
    Qt::WindowFlags flags = windowFlags() | Qt::WindowMaximizeButtonHint;
    // A dialog with no parent is a window of its own, so it gets a minimise button as well.
    if (!parent) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setModal(true);
    setSizeGripEnabled(true);
    setWindowTitle("Duplicate Files Search Reports");
    setMinimumSize(840, 396);
    resize(840, 396);
    m_layout = new QVBoxLayout(this);
    // The order of the calls is the order on screen, top to bottom. The list must exist before it
    // is added to the layout, and the button row before m_close can take the focus.
    CreateFilterRow(m_layout);
    m_layout->addWidget(SunkenLine(this));
    CreateReportList();
    m_layout->addWidget(m_list, 1);
    m_layout->addWidget(SunkenLine(this));
    CreateButtonRow(m_layout);
    m_close->setFocus();
}

ZOA_DupReportsDlg::~ZOA_DupReportsDlg() {
    // The windows themselves are Qt children and go with the dialog.
    m_windows.Clear();
}

int ZOA_DupReportsDlg::CreateFilterRow(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    m_fieldBox = new QComboBox(this);
    m_fieldBox->setFixedSize(153, 24);
    for (const FilterChoice& field : kFilterFields)
        m_fieldBox->addItem(QIcon(field.icon), field.text, field.code);
    m_operatorBox = new QComboBox(this);
    m_operatorBox->setFixedSize(134, 24);
    for (const FilterChoice& op : kFilterOperators)
        m_operatorBox->addItem(op.text, op.code);
    m_filterValue = new QLineEdit(this);
    m_filterValue->setFixedHeight(24);
    m_filterValue->setMaxLength(130);
    m_selectFilter = new QToolButton(this);
    m_selectFilter->setFixedSize(24, 24);
    m_selectFilter->setIcon(QIcon(":/images/select_16px.png"));
    m_selectFilter->setToolTip("Select Report Filter");
    m_selectFilter->setStyleSheet(norv::kToolButtonStyle);
    m_resetFilter = new QToolButton(this);
    m_resetFilter->setFixedSize(24, 24);
    m_resetFilter->setIcon(QIcon(":/images/clear_16px.png"));
    m_resetFilter->setToolTip("Reset Report Filter");
    m_resetFilter->setStyleSheet(norv::kToolButtonStyle);
    row->addWidget(m_fieldBox);
    row->addWidget(m_operatorBox);
    // The stretch of 1 gives the value field all the width that the fixed-size boxes and buttons
    // leave.
    row->addWidget(m_filterValue, 1);
    row->addWidget(m_selectFilter);
    row->addWidget(m_resetFilter);
    column->addLayout(row);
    // Connected after the boxes are filled. Adding the first item changes the current index, and a
    // connected handler would then run RefreshView while m_list is still null.
    connect(m_fieldBox, &QComboBox::currentIndexChanged, this, &ZOA_DupReportsDlg::FilterModeChanged);
    connect(m_operatorBox, &QComboBox::currentIndexChanged, this, &ZOA_DupReportsDlg::FilterOperatorChanged);
    connect(m_filterValue, &QLineEdit::returnPressed, this, &ZOA_DupReportsDlg::FilterReports);
    connect(m_selectFilter, &QToolButton::clicked, this, &ZOA_DupReportsDlg::SelectFilter);
    connect(m_resetFilter, &QToolButton::clicked, this, &ZOA_DupReportsDlg::ResetFilter);
    return 1;
}

int ZOA_DupReportsDlg::CreateReportList() {
    m_list = new ZOA_DupReportsView(this);
    connect(m_list, &ZOA_DupReportsView::ContextMenuAsked, this, &ZOA_DupReportsDlg::ShowContextMenu);
    m_list->setStyleSheet(norv::kTreeSelectionStyle);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // Rows stay in the order in which the index returns them; a click on a header does not sort.
    m_list->setSortingEnabled(false);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->header()->setSectionsMovable(false);
    m_list->setTextElideMode(Qt::ElideMiddle);
    // The columns must exist before their sections can be resized below.
    m_list->setColumnCount(static_cast<int>(std::size(kColumns)));
    QStringList headers;
    for (const ListColumn& column : kColumns)
        headers << column.header;
    m_list->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_list->header()->resizeSection(i, kColumns[i].width);
    // Called once the widths of kColumns are in place.
    m_list->KeepFirstWidths();
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupReportsDlg::ItemClicked);
    return 1;
}

QToolButton* ZOA_DupReportsDlg::AddButton(const char* text, int minWidth, const char* icon) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setMinimumWidth(minWidth);
    button->setFixedHeight(24);
    // A tool button shows its icon alone by default, so one with an icon needs the
    // text-beside-icon style. Without an icon, as for Close, the text shows anyway.
    if (icon) {
        button->setIcon(QIcon(icon));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

int ZOA_DupReportsDlg::CreateButtonRow(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    m_search = AddButton("Search", 68, ":/images/search_16px.png");
    connect(m_search, &QToolButton::clicked, this, &ZOA_DupReportsDlg::SearchFiles);
    m_charts = AddButton("View Charts", 94, ":/images/chart_16px.png");
    auto* charts = new QMenu(m_charts);
    InitUsageChartsMenu(charts);
    m_charts->setMenu(charts);
    // With InstantPopup a press opens the menu at once, so this button has no clicked handler;
    // Save Summary and Export work the same way.
    m_charts->setPopupMode(QToolButton::InstantPopup);
    m_summary = AddButton("Save Summary", 106, ":/images/reports_16px.png");
    auto* summary = new QMenu(m_summary);
    // Each action is tied directly to its own slot, unlike the export menu, where one slot
    // receives the chosen action.
    for (const SummaryEntry& entry : kSummaryEntries)
        summary->addAction(QIcon(entry.icon), QString("To ") + entry.text, this, entry.slot);
    m_summary->setMenu(summary);
    m_summary->setPopupMode(QToolButton::InstantPopup);
    m_export = AddButton("Export", 68, ":/images/save_16px.png");
    auto* exports = new QMenu(m_export);
    InitExportMenu(exports);
    // ExportReports has two overloads, one taking a format and one an action, so the connection
    // must name the one it means.
    connect(exports, &QMenu::triggered, this, qOverload<QAction*>(&ZOA_DupReportsDlg::ExportReports));
    m_export->setMenu(exports);
    m_export->setPopupMode(QToolButton::InstantPopup);
    m_import = AddButton("Import", 68, ":/images/add_blue_16px.png");
    connect(m_import, &QToolButton::clicked, this, &ZOA_DupReportsDlg::ImportReports);
    m_delete = AddButton("Delete", 68, ":/images/close_16px.png");
    connect(m_delete, &QToolButton::clicked, this, &ZOA_DupReportsDlg::DeleteReports);
    m_reportCount = new QLabel("Reports:", this);
    m_displayed = new QLabel("Displayed:", this);
    for (QLabel* label : {m_reportCount, m_displayed}) {
        label->setFixedHeight(22);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    m_refresh = AddButton("Refresh", 60, nullptr);
    connect(m_refresh, &QToolButton::clicked, this, &ZOA_DupReportsDlg::RefreshView);
    m_close = AddButton("Close", 60, nullptr);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    for (QToolButton* button : {m_search, m_charts, m_summary, m_export, m_import, m_delete})
        row->addWidget(button);
    // The two count labels share the spare width equally, which keeps Refresh and Close at the
    // right edge.
    row->addWidget(m_reportCount, 1);
    row->addWidget(m_displayed, 1);
    row->addWidget(m_refresh);
    row->addWidget(m_close);
    column->addLayout(row);
    return 1;
}

// A value entered for one field rarely fits another, so it is dropped. Clearing the text from code
// does not emit returnPressed, hence the explicit refresh.
void ZOA_DupReportsDlg::FilterModeChanged(int) {
    m_filterValue->clear();
    RefreshView();
}

// Changing the operator drops the value too, so a user has to pick the operator first and enter
// the value afterwards.
void ZOA_DupReportsDlg::FilterOperatorChanged(int) {
    m_filterValue->clear();
    RefreshView();
}

// Runs when Enter is pressed in the value field; typing alone leaves the list as it is.
void ZOA_DupReportsDlg::FilterReports() {
    RefreshView();
}

// The field and operator boxes keep their choice; the empty value is what turns the filter off.
void ZOA_DupReportsDlg::ResetFilter() {
    m_filterValue->clear();
    RefreshView();
}

// Connected to the double click. The item and column are ignored, since OpenReport takes no
// arguments.
void ZOA_DupReportsDlg::ItemClicked(QTreeWidgetItem*, int) {
    OpenReport();
}

// Rebuilds the whole list and returns 1, or 0 without an index or when the filter call fails.
// Existing row items are deleted, so pointers to them must not be kept across a call.
int ZOA_DupReportsDlg::RefreshView() {
    const uint32_t op = m_operatorBox->currentData().toUInt();
    const uint32_t field = m_fieldBox->currentData().toUInt();
    // Cleared before the checks, so a return of 0 leaves an empty list, while the two count labels
    // keep their previous text.
    m_list->clear();
    if (!m_index) return 0;
    char value[kFilterValueBytes + 1];
    norv::CopyWidgetText(m_filterValue->text(), value, sizeof value);
    // An empty value marks the filter as inactive, whatever the boxes say: "Begins With" and no
    // text is passed with active 0, "Begins With" and "abc" with active 1.
    const int active = value[0] ? 1 : 0;

    // The headers stay the index's: read them under the manager's lock.
    auto lock = m_manager->LockIndex();
    ZOA_List<ZOA_DupReportInfo*> shown;
    if (!m_index->FilterReports(ZOA_REPORTS_LOCAL, active, field, op, value, &shown)) return 0;
    const QIcon icon(":/images/norvwin_16px.png");
    // The rows are collected first and inserted in one call, so the view handles one insertion
    // instead of one per report. From then on the list owns them.
    QList<QTreeWidgetItem*> rows;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& entry : shown) {
        const ZOA_DupReportInfo* info = entry.GetData();
        char space[ZOA_SHORT_TEXT];
        ZOA_FormatSize(info->GetDiskSpace(), space, sizeof space);
        char results[ZOA_MAX_NAME];
        // The plural depends on the count being exactly 1: 1 gives "1 Duplicate, " and the size,
        // while 0 and 5 give "0 Duplicates" and "5 Duplicates".
        std::snprintf(results, sizeof results, "%" PRIu32 " Duplicate%s, %s", info->GetDupFiles(),
                      info->GetDupFiles() == 1 ? "" : "s", space);
        auto* row = new QTreeWidgetItem;
        row->setIcon(0, icon);
        // The id, not the header pointer, ties a row to its report, so the row stays usable after
        // the lock is released.
        row->setData(0, Qt::UserRole, info->GetReportId());
        row->setText(1, QString::fromUtf8(info->GetDate()));
        row->setText(2, QString::fromUtf8(info->GetTime()));
        row->setText(3, QString::fromUtf8(info->GetLabel()));
        row->setText(4, QString::fromUtf8(info->GetHostName()));
        row->setText(5, QString::fromUtf8(info->GetInputDescription()));
        row->setText(6, QString::fromUtf8(results));
        row->setText(7, QString::fromUtf8(info->GetReportTitle()));
        // These columns can hold long text that is cut in the middle, so the tooltip repeats it in
        // full.
        for (int column : {3, 4, 5, 7})
            row->setToolTip(column, row->text(column));
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
    m_list->FitColumns();
    // The lock lasts to the end of the function, so this count belongs to the same state of the
    // index as the rows.
    m_reportCount->setText(QString("Reports: %1").arg(m_index->Count()));
    m_displayed->setText(QString("Dispalyed: %1").arg(rows.size()));
    return 1;
}

void ZOA_DupReportsDlg::SelectFilter() {
    if (!m_index) return;
    const uint32_t field = m_fieldBox->currentData().toUInt();
    // Holds the values for the picker, so the index is not needed while the picker is open.
    ZOA_ConfigObj values("FilterValues");
    {
        auto lock = m_manager->LockIndex();
        m_index->FillFilterValues(ZOA_REPORTS_LOCAL, field, &values, 0);
    }
    // Starts at the fallback and is replaced by the first entry with the same code. The host
    // field, for example, gives "Select Host Name"; a code without an entry keeps "Select Filter
    // Value".
    const FilterChoice* choice = &kSelectTitles[std::size(kSelectTitles) - 1];
    for (const FilterChoice& entry : kSelectTitles)
        if (entry.code == field) {
            choice = &entry;
            break;
        }
    ZOA_ListDlg picker(this, choice->text, choice->icon);
    picker.UpdateDialog(&values);
    // The inner block above has released the lock by now, so it is not held while the user
    // decides, nor when RefreshView takes it again. Cancelling leaves the filter and the list
    // unchanged.
    if (picker.exec() != QDialog::Accepted) return;
    char value[ZOA_MAX_NAME];
    if (!picker.GetData(value, sizeof value)) return;
    // Setting the text does not touch the boxes, so the operator stays.
    m_filterValue->setText(QString::fromUtf8(value));
    // Needed because setText does not emit returnPressed.
    RefreshView();
}

// The lookup result decides whether the pointer is used, so an unknown id gives null. The window
// still belongs to the dialog, and callers must not delete it.
QDialog* ZOA_DupReportsDlg::GetDetachedWindow(uint32_t reportId) const {
    QDialog* window = nullptr;
    return m_windows.GetItem(reportId, &window) ? window : nullptr;
}
