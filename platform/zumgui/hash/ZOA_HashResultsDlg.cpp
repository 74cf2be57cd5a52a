/*
 * Builds a four-column table from a hash report. The constructor lays out an empty view and keeps
 * the report pointer without owning it. Rows appear only when UpdateDialog runs, and it reads the
 * report anew at every call, so the report must still exist then.
 */
#include "zumgui/hash/ZOA_HashResultsDlg.h"

#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/text/ZOA_Format.h"
#include "zumgui/hash/ZOA_HashReport.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QMap>
#include <QTreeWidget>
#include <QVBoxLayout>

ZOA_HashResultsDlg::ZOA_HashResultsDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser*, ZOA_ConfigObj*,
                                       ZOA_HashReport* report)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_report(report) {
    setWindowTitle("Hash Signatures");
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    m_view = new QTreeWidget(this);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setColumnCount(4);
    m_view->setHeaderLabels({"File", "File Size", "Signature", "Group"});
    m_view->header()->resizeSection(0, 300);
    m_view->header()->resizeSection(1, 80);
    m_view->header()->resizeSection(2, 420);
    column->addWidget(m_view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(860, 360);
}

// Clears first, so an empty or null report leaves no old rows behind; the window title then keeps
// its last text.
int ZOA_HashResultsDlg::UpdateDialog() {
    m_view->clear();
    if (!m_report || m_report->GetCount() == 0) return 0;
    setWindowTitle(QString("Hash Signatures (%1)").arg(ZOA_GetSignatureSName(m_report->GetSignatureType())));
    QMap<QString, int> groups;
    for (const ZOA_HashEntry& entry : m_report->GetEntries()) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::fromStdString(entry.path));
        char size[ZOA_MAX_NAME] = {};
        ZOA_FormatSize(entry.size, size, sizeof size);
        row->setText(1, QString::fromUtf8(size));
        // An empty signature marks a failed file: the error takes the signature's column and the
        // group stays blank, so failures are not grouped with each other.
        if (entry.signature.empty()) {
            row->setText(2, QString::fromStdString(entry.error));
            row->setIcon(0, QIcon(":/images/errors_16px.png"));
        } else {
            const QString sig = QString::fromStdString(entry.signature);
            row->setText(2, sig);
            // Numbers follow the first appearance of a signature, starting at 1: signatures A, B,
            // A give groups 1, 2, 1. A file without a match still gets a number of its own.
            if (!groups.contains(sig)) groups.insert(sig, int(groups.size()) + 1);
            row->setText(3, QString::number(groups.value(sig)));
            row->setIcon(0, QIcon(":/images/file_16px.png"));
        }
        m_view->addTopLevelItem(row);
    }
    return 1;
}
