#include "zumgui/widgets/BarFit.h"

#include <QAction>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace norv {

namespace {

int FieldWidth(const QWidget* field) {
    return std::max(field->minimumWidth(), field->minimumSizeHint().width());
}

// The width the tool bar's own layout asks for with the buttons as they are now.
int ToolBarNeeds(QToolBar* bar) {
    bar->layout()->invalidate();
    return bar->layout()->sizeHint().width();
}

} // namespace

void FitStatusFields(QStatusBar* bar, const QList<QWidget*>& byImportance, int width) {
    if (!bar) return;
    // The bar's margins, the gaps between fields and the size grip take their share.
    const int spacing = bar->layout() ? std::max(bar->layout()->spacing(), 0) : 0;
    int used = 24;
    for (int i = 0; i < byImportance.size(); ++i) {
        QWidget* field = byImportance[i];
        const int need = FieldWidth(field) + spacing + 6;
        const bool fits = i == 0 || used + need <= width;
        field->setVisible(fits);
        if (fits) used += need;
    }
}

void FitToolButtons(QToolBar* bar, int width) {
    if (!bar || !bar->layout()) return;
    const Qt::ToolButtonStyle style = bar->toolButtonStyle();
    QList<QToolButton*> buttons;
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setToolButtonStyle(style);
            buttons.append(button);
        }
    if (style == Qt::ToolButtonIconOnly) return;
    int used = ToolBarNeeds(bar);
    for (int i = int(buttons.size()) - 1; i >= 0 && used > width; --i) {
        buttons[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const int now = ToolBarNeeds(bar);
        // A button held at its minimum width gains nothing from losing its text: it keeps it.
        if (now >= used)
            buttons[i]->setToolButtonStyle(style);
        else
            used = now;
    }
}

} // namespace norv
