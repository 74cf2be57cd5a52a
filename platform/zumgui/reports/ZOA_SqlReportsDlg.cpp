/*
 * Lists the stored reports of one type and hands the chosen one back as a copy. The constructor
 * leaves the list empty; FillDialog reads the records into m_reports and builds the rows from
 * them. A row carries only its report id, which Open looks up in m_reports to copy the match into
 * chosen. The button and a double click both end in Open, so there is a single place that sets the
 * result.
 */
#include "zumgui/reports/ZOA_SqlReportsDlg.h"

#include "zoa/core/ZOA_Report.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cinttypes>

ZOA_SqlReportsDlg::ZOA_SqlReportsDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* userConfig,
                                     ZOA_ConfigObj* params, ZOA_SqlManager* sql, ZOA_SqlReporter* reporter,
                                     uint32_t reportType)
    : QDialog(parent), m_config(config), m_userConfig(userConfig), m_params(params), m_sql(sql),
      m_reporter(reporter), m_reportType(reportType), m_list(new QTreeWidget(this)),
      m_open(new QToolButton(this)) {
    setModal(true);
    setWindowTitle("Open Report From Database");
    setWindowIcon(QIcon(":/images/database_16px.png"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("Select the report to open:", this));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(5);
    m_list->setHeaderLabels({"Date", "Time", "Host", "Title", "Files"});
    // Widths for the first four columns only; the fifth stretches over what is left.
    const int widths[] = {90, 70, 120, 220};
    for (int i = 0; i < 4; ++i)
        m_list->header()->resizeSection(i, widths[i]);
    m_list->header()->setStretchLastSection(true);
    m_list->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    m_open->setText("Open");
    m_open->setMinimumWidth(60);
    // CurrentChanged enables it once a row is current.
    m_open->setEnabled(false);
    auto* cancel = new QToolButton(this);
    cancel->setText("Cancel");
    cancel->setMinimumWidth(60);
    row->addStretch(1);
    row->addWidget(m_open);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &ZOA_SqlReportsDlg::ItemDoubleClicked);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &ZOA_SqlReportsDlg::CurrentChanged);
    connect(m_open, &QToolButton::clicked, this, &ZOA_SqlReportsDlg::Open);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    resize(640, 360);
}

// Rows and records are cleared together before anything can fail, so a failed read leaves both
// empty and no row refers to a record of an earlier read.
int ZOA_SqlReportsDlg::FillDialog() {
    m_list->clear();
    m_reports.clear();
    if (!m_sql || !m_sql->IsConnected()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReportsDlg::FillDialog: SQL database is not connected");
        return 0;
    }
    ZOA_SqlReportList list;
    if (!m_sql->GetReportInfoList(m_reportType, &list)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReportsDlg::FillDialog: Cannot read the list of reports");
        return 0;
    }
    // The records are copied because the list is local and ends with this function. Null entries
    // are skipped.
    for (ZOA_ListItem<ZOA_SqlReportInfo*>& item : list)
        if (item.GetData()) m_reports.push_back(*item.GetData());
    // Newest first: the list comes in id order.
    for (auto it = m_reports.rbegin(); it != m_reports.rend(); ++it) {
        char date[64], time[64];
        it->FormatDateText(date, sizeof date);
        it->FormatTimeText(time, sizeof time);
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromUtf8(date));
        item->setText(1, QString::fromUtf8(time));
        item->setText(2, QString::fromUtf8(it->GetHostName()));
        item->setText(3, QString::fromUtf8(it->GetReportTitle()));
        item->setText(4, QString::number(it->GetTotalFiles()));
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        // Widened for QVariant; Open narrows it back to 32 bits before comparing.
        item->setData(0, Qt::UserRole, QVariant::fromValue(qulonglong(it->GetReportId())));
    }
    // Selecting the first row emits currentItemChanged, which enables Open. With ids 3, 5 and 9
    // the rows read 9, 5, 3 and report 9 is preselected; with no rows the button stays disabled.
    if (m_list->topLevelItemCount() > 0) m_list->setCurrentItem(m_list->topLevelItem(0));
    return 1;
}

// Asks the list itself, so the items that the signal carries are not needed.
void ZOA_SqlReportsDlg::CurrentChanged() {
    m_open->setEnabled(m_list->currentItem() != nullptr);
}

void ZOA_SqlReportsDlg::ItemDoubleClicked(QTreeWidgetItem* item, int) {
    if (!item) return;
    // Open works on the current row, so the clicked one is made current first.
    m_list->setCurrentItem(item);
    Open();
}

// Without a current row, or when no record has its id, the dialog stays open and chosen and
// resultFlag keep their values.
void ZOA_SqlReportsDlg::Open() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item) return;
    const uint32_t id = uint32_t(item->data(0, Qt::UserRole).toULongLong());
    for (const ZOA_SqlReportInfo& info : m_reports) {
        if (info.GetReportId() != id) continue;
        // The copy and the flag are set before accept(), so GetChosenReport already answers when
        // exec returns or an accepted handler runs.
        chosen = info;
        resultFlag = 0;
        accept();
        return;
    }
}
