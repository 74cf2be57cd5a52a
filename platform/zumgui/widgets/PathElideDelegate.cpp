/*
 * Shortens paths before the standard delegate paints them: initStyleOption works out the room for
 * the text and ElidePath cuts the directories to fit it.
 */
#include "zumgui/widgets/PathElideDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace norv {

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const int slash = int(path.lastIndexOf('/'));
    const QString name = path.mid(slash + 1);
    const QString tail = slash >= 0 ? "/" + name : name;
    // The name with its slash is reserved first and the directories get the rest: at width 100
    // with a tail of 40, they have 60.
    const int room = width - metrics.horizontalAdvance(tail);
    if (slash < 0 || room < metrics.horizontalAdvance(QStringLiteral("/…"))) {
        // Not even the name fits whole: it keeps its start and its extension.
        return metrics.elidedText(name, Qt::ElideMiddle, width);
    }
    return metrics.elidedText(path.left(slash), Qt::ElideMiddle, room) + tail;
}

// Takes a margin off both sides and one more pixel: a style margin of 2 turns a column of 100 into
// 100 - 2 * 3 - 1 = 93.
int PathElideDelegate::TextWidth(const QWidget* view, int columnWidth) {
    const QStyle* style = view ? view->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return columnWidth - 2 * margin - 1;
}

void PathElideDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    int width = option->rect.width();
    // An icon shares the cell, so its width and a gap of 4 come off first.
    if (!option->icon.isNull()) width -= option->decorationSize.width() + 4;
    option->text = ElidePath(option->text, option->fontMetrics, TextWidth(option->widget, width));
}

} // namespace norv
