/*
 * Adapts a status bar and a tool bar to a given width, the first by hiding fields, the second by
 * reducing buttons to icons. Both recompute everything on each call, so a wider width brings
 * fields and button texts back.
 */
#include "zumgui/BarFit.h"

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

} // namespace

void FitStatusFields(QStatusBar* bar, const QList<QWidget*>& byImportance, int width) {
    if (!bar) return;
    // The bar's margins, the gaps between fields and the size grip take their share.
    const int spacing = bar->layout() ? std::max(bar->layout()->spacing(), 0) : 0;
    int used = 24;
    for (int i = 0; i < byImportance.size(); ++i) {
        QWidget* field = byImportance[i];
        const int need = FieldWidth(field) + spacing + 6;
        // The loop goes on after a field that does not fit, so a smaller, less important one may
        // still show. With width 300, spacing 6 and field widths 100, 200 and 50, used goes 24,
        // 136, 198 and only the second is hidden.
        const bool fits = i == 0 || used + need <= width;
        field->setVisible(fits);
        if (fits) used += need;
    }
}

void FitToolButtons(QToolBar* bar, int width) {
    if (!bar) return;
    const Qt::ToolButtonStyle style = bar->toolButtonStyle();
    QList<QToolButton*> buttons;
    int used = 2 * bar->contentsMargins().left() + 16;
    const int spacing = bar->layout() ? std::max(bar->layout()->spacing(), 0) : 0;
    for (QAction* action : bar->actions()) {
        if (!action->isVisible()) continue;
        QWidget* widget = bar->widgetForAction(action);
        if (!widget) continue;
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            // Restores the bar's style before measuring; otherwise buttons reduced by an earlier
            // call would be counted at icon width.
            button->setToolButtonStyle(style);
            buttons.append(button);
        }
        used += std::max(widget->minimumWidth(), widget->sizeHint().width()) + spacing;
    }
    if (style == Qt::ToolButtonIconOnly) return;
    // Texts go from the last button forward and only until the bar fits, so the first buttons keep
    // theirs longest. Other widgets count in used but are never shrunk.
    for (int i = int(buttons.size()) - 1; i >= 0 && used > width; --i) {
        QToolButton* button = buttons[i];
        const int before = std::max(button->minimumWidth(), button->sizeHint().width());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const int saved = before - std::max(button->minimumWidth(), button->sizeHint().width());
        // A button held at its minimum width gains nothing from losing its text: it keeps it.
        if (saved <= 0) button->setToolButtonStyle(style);
        used -= std::max(saved, 0);
    }
}

} // namespace norv
