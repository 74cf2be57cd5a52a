// Draws a chart model with QPainter: a title and a line under it, then a pie or bars with a
// legend of every slice's name, value and share. The same drawing serves the chart windows, the
// slides and pictures saved from them.
#pragma once

#include "zumgui/charts/ChartModel.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace norv {

class ChartPainter {
public:
    // Paints the whole chart inside rect, on a white background.
    static void Paint(QPainter* painter, const QRect& rect, const ChartModel& model);
    // The colour of slice index (of count), the "Others" slice in grey.
    static QColor SliceColor(const ChartModel& model, size_t index);

private:
    static int PaintHeader(QPainter* painter, const QRect& rect, const ChartModel& model);
    static void PaintPie(QPainter* painter, const QRect& rect, const ChartModel& model);
    static void PaintBars(QPainter* painter, const QRect& rect, const ChartModel& model);
    // The legend, top-aligned in rect; the rows that do not fit are counted in a last line.
    static void PaintLegend(QPainter* painter, const QRect& rect, const ChartModel& model);
    static void PaintEmpty(QPainter* painter, const QRect& rect);
    // The slices' names for the axis, without the words every one of them begins with.
    static std::vector<QString> AxisNames(const ChartModel& model);
    // The width a legend needs for the model's rows, at most maxWidth.
    static int LegendWidth(QPainter* painter, const ChartModel& model, int maxWidth);
};

} // namespace norv
