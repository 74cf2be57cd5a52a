/*
 * Fills a two-column tree from one of two sources: the status rows of a process manager or the
 * fields of a results object. For a manager, FillStatusList builds the rows and UpdateStatusList
 * then rewrites their values in place, matched by row number. The results overload rebuilds the
 * tree on each call.
 */
#include "zumgui/widgets/ZOA_StatusList.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/tasks/ZUM_ProcManager.h"

#include <QHeaderView>
#include <QIcon>

#include <cstdio>

ZOA_StatusList::ZOA_StatusList(QWidget* parent, uint32_t minHeight, uint32_t showIcons, const char* title)
    : QTreeWidget(parent), m_showIcons(showIcons) {
    setColumnCount(2);
    setHeaderLabels({QString::fromUtf8(title ? title : ""), "Value"});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setMinimumHeight(static_cast<int>(minHeight));
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

// The old rows go even when there is no manager, so a null leaves an empty list.
int ZOA_StatusList::FillStatusList(ZUM_ProcManager* process) {
    clear();
    if (!process) return 0;
    const uint32_t count = process->GetStatusCount();
    for (uint32_t row = 0; row < count; ++row) {
        char label[ZUM_PROC_STATUS_TEXT] = {};
        char value[ZUM_PROC_STATUS_TEXT] = {};
        process->GetStatusInfo(row, label, value);
        auto* item = new QTreeWidgetItem(this);
        if (m_showIcons) {
            const char* icon = process->GetStatusIcon(row);
            item->setIcon(0, QIcon(QString(":/images/") + QString::fromUtf8(icon ? icon : "ask_16px.png")));
        }
        item->setText(0, QString::fromUtf8(label));
        item->setText(1, QString::fromUtf8(value));
    }
    return 1;
}

// Walks the rows already built, so a status row the manager gained since then appears after the
// next FillStatusList. Labels and icons stay as they were, and a null manager leaves the old
// values standing.
int ZOA_StatusList::UpdateStatusList(ZUM_ProcManager* process) {
    if (!process) return 0;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        char value[ZUM_PROC_STATUS_TEXT] = {};
        if (!process->GetStatusValue(static_cast<uint32_t>(row), value))
            std::snprintf(value, sizeof value, "NA");
        topLevelItem(row)->setText(1, QString::fromUtf8(value));
    }
    return 1;
}

int ZOA_StatusList::UpdateStatusList(ZOA_ConfigObj* results) {
    clear();
    if (!results) return 0;
    const QIcon icon(":/images/info_16px.png");
    for (const ZOA_Field* field = results->GetHead(); field; field = field->GetNext()) {
        // Nested objects have no single value to show and get no row, so row numbers here need not
        // match field positions.
        if (field->IsObject()) continue;
        auto* item = new QTreeWidgetItem(this);
        if (m_showIcons) item->setIcon(0, icon);
        item->setText(0, QString::fromUtf8(field->GetName()));
        item->setText(1, QString::fromUtf8(field->GetValue() ? field->GetValue() : ""));
    }
    return 1;
}
