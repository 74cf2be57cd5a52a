/*
 * Keeps the pane and window pointers without owning them, and sets m_valid.
 */
#include "dialogs/panes/ZOA_MultiViewTool.h"

ZOA_MultiViewTool::ZOA_MultiViewTool(ZOA_MultiView* pane, QWidget* parent, norv::SideBarHost* window)
    : QWidget(parent), m_pane(pane), m_window(window) {
    m_valid = 1;
}
