/*
 * Builds a read-only tree of a report in the constructor: a parent row per duplicate set, with its
 * files beneath. All texts are converted into the widgets at that point, so the window does not
 * follow later changes to the report. The report pointer is kept for the getter and for the
 * destructor, which deletes it only when the window was given ownership.
 */
#include "dialogs/ReportPreviewWindow.h"

#include "dialogs/DialogStyle.h"
#include "model/ZOA_DupFile.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/tables/ZUM_PathHash.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norv {

namespace {

// Enough sets to look at; the rest are counted in the header line.
constexpr uint32_t kShownSets = 2000;

QString Size(uint64_t bytes) {
    char text[64];
    ZOA_FormatSize(bytes, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

// The report must not be null, as it is read at once.
ReportPreviewWindow::ReportPreviewWindow(QWidget* parent, ZOA_DupReport* report, bool owned)
    : QDialog(parent), m_report(report), m_owned(owned) {
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    const QString title = QString::fromUtf8(report->GetReportTitle());
    setWindowTitle(title.isEmpty() ? QString("Duplicate Files Report") : title);
    auto* column = new QVBoxLayout(this);
    auto* head = new QLabel(this);
    // The first call fills %1 to %4 with the four strings; each chained call then fills the lowest
    // place left, %5 to %7.
    head->setText(QString("%1 - %2 %3 - %4\n%5 Duplicate Files in %6 Sets, %7 of wasted space")
                      .arg(QString::fromUtf8(report->GetLabel()), QString::fromUtf8(report->GetDate()),
                           QString::fromUtf8(report->GetTime()), QString::fromUtf8(report->GetHostName()))
                      .arg(report->GetDupFiles())
                      .arg(report->GetDupSetCount())
                      .arg(Size(report->GetDiskSpace())));
    column->addWidget(head);
    auto* tree = new QTreeWidget(this);
    tree->setStyleSheet(kTreeSelectionStyle);
    // Equal row heights spare Qt from measuring each row, which matters with thousands of them.
    tree->setUniformRowHeights(true);
    tree->setHeaderLabels({"Name", "Size", "Directory"});
    tree->header()->resizeSection(0, 260);
    tree->header()->resizeSection(1, 90);
    const ZUM_PathHash* paths = report->GetPathHash();
    uint32_t shown = 0;
    for (ZOA_ListItem<ZOA_DupSet*>& entry : *report->GetSetList()) {
        // The old value is compared, so sets 0 to 1999 are shown and the 2001st ends the loop.
        if (shown++ == kShownSets) break;
        ZOA_DupSet* set = entry.GetData();
        auto* setRow = new QTreeWidgetItem(tree);
        setRow->setText(0, QString("%1 Files").arg(set->GetFileList()->Count()));
        setRow->setText(1, Size(set->GetFileSize()));
        for (ZOA_ListItem<ZOA_DupFile*>& fileEntry : *set->GetFileList()) {
            const ZOA_DupFile* file = fileEntry.GetData();
            auto* fileRow = new QTreeWidgetItem(setRow);
            fileRow->setText(0, QString::fromUtf8(file->GetName()));
            fileRow->setText(1, Size(file->GetFileSize()));
            // A directory id may have no path, in which case the column stays empty.
            const char* dir = paths->GetPath(file->GetDirId());
            fileRow->setText(2, QString::fromUtf8(dir ? dir : ""));
        }
    }
    tree->expandAll();
    column->addWidget(tree, 1);
    resize(760, 480);
}

ReportPreviewWindow::~ReportPreviewWindow() {
    if (m_owned) delete m_report;
}

} // namespace norv
