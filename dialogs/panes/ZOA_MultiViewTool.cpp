#include "dialogs/panes/ZOA_MultiViewTool.h"

#include "dialogs/panes/ZOA_MultiView.h"

ZOA_MultiViewTool::ZOA_MultiViewTool(ZOA_MultiView* pane)
    : QWidget(pane), m_pane(pane), m_window(pane ? pane->GetWindow() : nullptr) {
    m_valid = 1;
}
