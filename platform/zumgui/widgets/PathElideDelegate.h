// Draws a path that does not fit its column cut in the middle of its directories, so that the
// file name at its end stays whole (only a name wider than the column loses its own middle).
#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

namespace norv {

// The path as it fits width pixels in the font: whole, else "<start>…<end of the directories>/name".
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

class PathElideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width an item's text has in a column of the given width (the text margins taken off).
    static int TextWidth(const QWidget* view, int columnWidth);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace norv
