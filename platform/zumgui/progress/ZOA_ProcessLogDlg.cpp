/*
 * Copies an error log into a table and tells in the caption how complete that table is. The
 * constructor only builds the view, so UpdateLogView has to be called to fill it; GetLogText then
 * reads the rows back, not the log, so Copy gives what is shown. The log is borrowed and must stay
 * alive while UpdateLogView can be called.
 */
#include "zumgui/progress/ZOA_ProcessLogDlg.h"

#include "zum/logs/ZOA_ProcessLog.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ZOA_ProcessLogDlg::ZOA_ProcessLogDlg(QWidget* parent, ZOA_ProcessLog* log)
    : QDialog(parent), m_log(log), m_caption(new ZOA_StatusLabel(this)), m_view(new QTreeWidget(this)) {
    setModal(true);
    setWindowTitle("Process Errors");
    auto* column = new QVBoxLayout(this);
    m_caption->setFixedHeight(48);
    column->addWidget(m_caption);
    m_view->setColumnCount(4);
    m_view->setHeaderLabels({"Date", "Time", "Name", "Description"});
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->header()->resizeSection(0, 112);
    m_view->header()->resizeSection(1, 70);
    m_view->header()->resizeSection(2, 300);
    column->addWidget(m_view, 1);
    auto* row = new QHBoxLayout;
    auto* copy = new QPushButton("Copy", this);
    auto* close = new QPushButton("Close", this);
    close->setDefault(true);
    row->addStretch(1);
    row->addWidget(copy);
    row->addWidget(close);
    column->addLayout(row);
    // Takes all rows, whatever the selection is.
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(GetLogText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 420);
}

int ZOA_ProcessLogDlg::UpdateLogView() {
    m_view->clear();
    // The old rows are already gone here, so a null log leaves an empty view.
    if (!m_log) {
        m_caption->SetStatusString(3, "No process errors.");
        return 0;
    }
    const QIcon icon(":/images/errors_16px.png");
    for (ZOA_ListItem<ZOA_ProcessOp*>& entry : *m_log->GetOperationList()) {
        const ZOA_ProcessOp* op = entry.GetData();
        // Null entries get no row, so they also lower the shown count that is compared with the
        // error count below.
        if (!op) continue;
        auto* item = new QTreeWidgetItem(m_view);
        item->setIcon(0, icon);
        item->setText(0, QString::fromUtf8(op->GetDate()));
        item->setText(1, QString::fromUtf8(op->GetTime()));
        item->setText(2, QString::fromUtf8(op->GetName()));
        item->setText(3, QString::fromUtf8(op->GetDescription()));
        // The column width can cut long names and descriptions; the tooltip holds the full text.
        item->setToolTip(2, item->text(2));
        item->setToolTip(3, item->text(3));
    }
    const uint32_t errors = m_log->GetErrorCount();
    const uint32_t shown = static_cast<uint32_t>(m_view->topLevelItemCount());
    QString text;
    // The error count can exceed the rows: 500 errors with 100 rows give the middle text, while 1
    // error with 1 row gives the last one without the plural s.
    if (errors == 0)
        text = "No process errors.";
    else if (shown < errors)
        text = QString("The operation had %1 errors; the first %2 are shown.").arg(errors).arg(shown);
    else
        text = QString("The operation had %1 error%2.").arg(errors).arg(errors == 1 ? "" : "s");
    m_caption->SetStatusString(errors ? 4 : 1, text.toUtf8().constData());
    return 1;
}

// Each row ends in a line break, the last one too; a view without rows gives an empty text.
QString ZOA_ProcessLogDlg::GetLogText() const {
    QString text;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_view->topLevelItem(i);
        text += item->text(0) + '\t' + item->text(1) + '\t' + item->text(2) + '\t' + item->text(3) + '\n';
    }
    return text;
}
