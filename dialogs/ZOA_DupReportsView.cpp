/*
 * Hands the list's context menu event to the dialog, if set.
 */
#include "dialogs/ZOA_DupReportsView.h"

#include "dialogs/ZOA_DupReportsDlg.h"

void ZOA_DupReportsView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_dialog) m_dialog->ShowContextMenu(event);
}
