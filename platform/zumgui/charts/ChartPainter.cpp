/*
 * Draws a ChartModel into a rectangle with the caller's QPainter. Paint clears the area, lets
 * PaintHeader write title and subtitle, and passes the space below to PaintEmpty, PaintBars or
 * PaintPie; the last two put a legend beside the plot. The methods share the painter's font:
 * PaintHeader leaves its small plain font set and the body methods measure and draw with it, so
 * the header must come first. LegendWidth and PaintLegend rely on the same gaps and have to change
 * together.
 */
#include "zumgui/charts/ChartPainter.h"

#include "zoa/text/ZOA_Format.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace norv {

namespace {

// Calm, distinct hues that keep white labels readable; "Others" is grey.
const QRgb kChartPalette[] = {0x4e79a7, 0xf28e2b, 0xe15759, 0x59a14f, 0x76b7b2,
                              0xb07aa1, 0xedc948, 0x9c755f, 0xff9da7, 0x2f4b7c};
constexpr QRgb kChartOthers = 0xa0a0a0;
constexpr QRgb kChartText = 0x202020;
constexpr QRgb kChartMuted = 0x606060;
constexpr QRgb kChartGrid = 0xdddddd;
constexpr int kChartMargin = 16;

QString ChartPercent(double percent) {
    return QString::number(percent, 'f', 1) + " %";
}

// A step of 1, 2 or 5 times a power of ten that splits max into at most ticks parts.
double ChartNiceStep(double max, int ticks) {
    if (max <= 0) return 1;
    // For max 730 and 5 ticks, raw is 146 and power 100; 1 * 100 is too small, so the step is 200
    // and four parts reach 800. The 2.5 in the list gives steps such as 250, and 10 covers raw
    // values above 5 * power, so 600 becomes 1000.
    const double raw = max / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

// Slanted names under a bar chart are cut at this width.
constexpr int kChartMaxAxisName = 150;

bool ChartIsLight(const QColor& color) {
    // The weights sum to 1000, so the limit is 160 on a brightness scale of 0 to 255. The
    // palette's 0xedc948 reaches about 197 and gets dark text, 0x2f4b7c about 72 and gets white.
    return color.red() * 299 + color.green() * 587 + color.blue() * 114 > 160000;
}

} // namespace

// Bars all get the first palette colour, even one named "Others"; the grey is for pies. In a pie
// the palette repeats after ten slices.
QColor ChartPainter::SliceColor(const ChartModel& model, size_t index) {
    if (index < model.slices.size() && model.slices[index].name == "Others" && !model.bars)
        return QColor(kChartOthers);
    if (model.bars) return QColor(kChartPalette[0]);
    return QColor(kChartPalette[index % (sizeof kChartPalette / sizeof kChartPalette[0])]);
}

void ChartPainter::Paint(QPainter* painter, const QRect& rect, const ChartModel& model) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, Qt::white);
    const QRect inner = rect.adjusted(kChartMargin, kChartMargin - 4, -kChartMargin, -kChartMargin);
    const int headerHeight = PaintHeader(painter, inner, model);
    const QRect body = inner.adjusted(0, headerHeight, 0, 0);
    // This test also guards PaintBars, which divides the plot width by the number of slices. Bars
    // whose values are all zero end here too, as their total is 0.
    if (model.slices.empty() || model.total == 0)
        PaintEmpty(painter, body);
    else if (model.bars)
        PaintBars(painter, body, model);
    else
        PaintPie(painter, body, model);
    painter->restore();
}

// Returns the height it used, including 6 pixels down to the rule and 10 below it, so that the
// body can start there.
int ChartPainter::PaintHeader(QPainter* painter, const QRect& rect, const ChartModel& model) {
    QFont titleFont = painter->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(QColor(kChartText));
    const QString title =
        titleMetrics.elidedText(QString::fromStdString(model.title), Qt::ElideRight, rect.width());
    painter->drawText(QRect(rect.left(), rect.top(), rect.width(), titleMetrics.height()), Qt::AlignHCenter,
                      title);
    int height = titleMetrics.height() + 2;

    QFont small = painter->font();
    small.setBold(false);
    // The painter's font is the title font by now, so dividing by 1.35 brings back the original
    // size.
    small.setPointSizeF(titleFont.pointSizeF() / 1.35);
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    painter->setPen(QColor(kChartMuted));
    QString line = QString::fromStdString(model.subtitle);
    if (model.total) {
        const QString total =
            QString::fromStdString(model.totalLabel + ": " + model.FormatValue(model.total));
        line = line.isEmpty() ? total : line + "  \u2022  " + total;
    }
    if (!line.isEmpty()) {
        // Cutting in the middle keeps both the start of the subtitle and the total at the end.
        painter->drawText(QRect(rect.left(), rect.top() + height, rect.width(), smallMetrics.height()),
                          Qt::AlignHCenter, smallMetrics.elidedText(line, Qt::ElideMiddle, rect.width()));
        height += smallMetrics.height();
    }
    painter->setPen(QColor(kChartGrid));
    painter->drawLine(rect.left(), rect.top() + height + 6, rect.right(), rect.top() + height + 6);
    return height + 16;
}

void ChartPainter::PaintEmpty(QPainter* painter, const QRect& rect) {
    painter->setPen(QColor(kChartMuted));
    painter->drawText(rect, Qt::AlignCenter, "No data to display.");
}

// Measures with the painter's current font, so the same font must be set when PaintLegend draws.
// When maxWidth caps the result, PaintLegend shortens the names instead.
int ChartPainter::LegendWidth(QPainter* painter, const ChartModel& model, int maxWidth) {
    const QFontMetrics metrics(painter->font());
    int names = 0;
    int values = 0;
    for (const ChartSlice& slice : model.slices) {
        names = std::max(names, metrics.horizontalAdvance(QString::fromStdString(slice.name)));
        values = std::max(values,
                          metrics.horizontalAdvance(QString::fromStdString(model.FormatValue(slice.value))));
    }
    // Swatch, gaps and a few pixels of slack so that no name is cut when there is room.
    const int width = 22 + names + 8 + 16 + values + 12 + metrics.horizontalAdvance("100.0 %");
    return std::min(width, maxWidth);
}

void ChartPainter::PaintLegend(QPainter* painter, const QRect& rect, const ChartModel& model) {
    const QFontMetrics metrics(painter->font());
    const int rowHeight = std::max(metrics.height() + 4, 18);
    const int percentWidth = metrics.horizontalAdvance("100.0 %");
    int valueWidth = 0;
    for (const ChartSlice& slice : model.slices)
        valueWidth = std::max(
            valueWidth, metrics.horizontalAdvance(QString::fromStdString(model.FormatValue(slice.value))));
    // The number columns are laid out from the right edge and the name takes what is left. At the
    // full LegendWidth that is the widest name plus 7 pixels; the floor of 20 applies when the
    // legend is squeezed.
    const int nameLeft = rect.left() + 22;
    const int percentLeft = rect.right() - percentWidth;
    const int valueLeft = percentLeft - 12 - valueWidth;
    const int nameWidth = std::max(20, valueLeft - 16 - nameLeft);

    // With 100 pixels of height, 18-pixel rows and 9 slices, 5 rows fit; one is given up for the
    // closing line, so 4 slices are drawn, then "... and 5 more". Those 5 rows use 90 pixels and
    // start 5 pixels down. At least one slice is kept however low the area is.
    size_t fit = static_cast<size_t>(std::max(1, rect.height() / rowHeight));
    const bool cut = fit < model.slices.size();
    if (cut) fit = fit > 1 ? fit - 1 : 1;
    const int used = static_cast<int>(std::min(fit, model.slices.size()) + (cut ? 1 : 0)) * rowHeight;
    int y = rect.top() + std::max(0, (rect.height() - used) / 2);
    for (size_t i = 0; i < model.slices.size() && i < fit; ++i, y += rowHeight) {
        const ChartSlice& slice = model.slices[i];
        if (i % 2 == 1) painter->fillRect(QRect(rect.left(), y, rect.width(), rowHeight), QColor(0xf4f6f8));
        const QRect swatch(rect.left() + 4, y + (rowHeight - 12) / 2, 12, 12);
        painter->setPen(Qt::NoPen);
        painter->setBrush(SliceColor(model, i));
        painter->drawRoundedRect(swatch, 2, 2);
        painter->setPen(QColor(kChartText));
        const QString name =
            metrics.elidedText(QString::fromStdString(slice.name), Qt::ElideMiddle, nameWidth);
        painter->drawText(QRect(nameLeft, y, nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->drawText(QRect(valueLeft, y, valueWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                          QString::fromStdString(model.FormatValue(slice.value)));
        painter->setPen(QColor(kChartMuted));
        painter->drawText(QRect(percentLeft, y, percentWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                          ChartPercent(slice.percent));
    }
    if (cut) {
        painter->setPen(QColor(kChartMuted));
        painter->drawText(QRect(nameLeft, y, rect.right() - nameLeft, rowHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QString("... and %1 more").arg(model.slices.size() - fit));
    }
}

void ChartPainter::PaintPie(QPainter* painter, const QRect& rect, const ChartModel& model) {
    const int legendWidth = LegendWidth(painter, model, rect.width() * 11 / 20);
    const QRect legend(rect.right() - legendWidth + 1, rect.top(), legendWidth, rect.height());
    const QRect area(rect.left(), rect.top(), rect.width() - legendWidth - 24, rect.height());
    const int side = std::max(40, std::min(area.width(), area.height()) - 8);
    const QRectF pie(area.left() + (area.width() - side) / 2.0, area.top() + (area.height() - side) / 2.0,
                     side, side);

    const QFont plain = painter->font();
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    double start = 90.0; // twelve o'clock, then clockwise
    for (size_t i = 0; i < model.slices.size(); ++i) {
        // One percent is 3.6 degrees. Qt counts angles counter-clockwise from three o'clock in
        // sixteenths of a degree, hence the factor 16 and the negative span: a first slice of 25 %
        // is drawn with start 1440 and span -1440.
        const double span = model.slices[i].percent * 3.6;
        const QColor color = SliceColor(model, i);
        painter->setPen(QPen(Qt::white, model.slices.size() > 1 ? 1.5 : 0));
        painter->setBrush(color);
        // A full circle drawn as a sector would show a radius line at twelve o'clock, so a lone
        // slice becomes an ellipse.
        if (span >= 359.9)
            painter->drawEllipse(pie);
        else
            painter->drawPie(pie, static_cast<int>(std::lround(start * 16)),
                             -static_cast<int>(std::lround(span * 16)));
        // The share inside the slice when there is room for it.
        const QString label = ChartPercent(model.slices[i].percent);
        if (span >= 14.0 && boldMetrics.horizontalAdvance(label) < side / 4) {
            const double middle = (start - span / 2) * M_PI / 180.0;
            // 0.33 of the side is about two thirds of the radius. For a first slice of 25 % the
            // middle is at 45 degrees, so the label sits up and to the right; the sine is
            // subtracted because y grows downwards. A full circle gets its label in the centre.
            const double radius = span >= 359.9 ? 0 : side * 0.33;
            const QPointF at(pie.center().x() + radius * std::cos(middle),
                             pie.center().y() - radius * std::sin(middle));
            painter->setFont(bold);
            painter->setPen(ChartIsLight(color) ? QColor(kChartText) : QColor(Qt::white));
            const int w = boldMetrics.horizontalAdvance(label) + 4;
            painter->drawText(
                QRectF(at.x() - w / 2.0, at.y() - boldMetrics.height() / 2.0, w, boldMetrics.height()),
                Qt::AlignCenter, label);
            // PaintLegend reads the painter's font, so the bold one must not stay set.
            painter->setFont(plain);
        }
        start -= span;
    }
    PaintLegend(painter, legend, model);
}

// Strips the words that all names start with: "Created Today" and "Created 2 - 7 Days Ago" become
// "Today" and "2 - 7 Days Ago". The prefix starts as the first name without its last word and
// loses words from its end on a mismatch. A single name stays whole. The result keeps the slices'
// order, as PaintBars indexes it by slice number.
std::vector<QString> ChartPainter::AxisNames(const ChartModel& model) {
    std::vector<QString> names;
    for (const ChartSlice& slice : model.slices)
        names.push_back(QString::fromStdString(slice.name));
    if (names.size() < 2) return names;
    // The longest run of whole words, each followed by a blank, that every name begins with
    // and that leaves something of each.
    QString prefix = names[0].left(names[0].lastIndexOf(' ') + 1);
    for (const QString& name : names)
        while (!prefix.isEmpty() && (!name.startsWith(prefix) || name.size() == prefix.size()))
            prefix = prefix.left(prefix.lastIndexOf(' ', prefix.size() - 2) + 1);
    if (!prefix.isEmpty())
        for (QString& name : names)
            name = name.mid(prefix.size());
    return names;
}

// Works from the outside in: legend width, axis scale and the width of its labels, then the room
// for the names below, and only then the plot rectangle, since these take their space from it.
void ChartPainter::PaintBars(QPainter* painter, const QRect& rect, const ChartModel& model) {
    const QFontMetrics metrics(painter->font());
    const int legendWidth = LegendWidth(painter, model, rect.width() * 9 / 20);
    const QRect legend(rect.right() - legendWidth + 1, rect.top(), legendWidth, rect.height());

    uint64_t max = 0;
    for (const ChartSlice& slice : model.slices)
        max = std::max(max, slice.value);
    // Axis steps of 1, 2, 2.5 or 5 in the unit the largest value reads in (KB, MB, ... for space).
    static const char* const units[] = {"Bytes", "KB", "MB", "GB", "TB"};
    // A largest value of 1.1 MB ends with unit at 1024 * 1024 and unitIndex at 2. The loop stops
    // at TB, so larger values stay in TB; counts keep unit 1.
    double unit = 1;
    int unitIndex = 0;
    if (model.valueKind == 0)
        while (static_cast<double>(max) / unit >= 1024 && unitIndex < 4) {
            unit *= 1024;
            ++unitIndex;
        }
    // Whole files and whole bytes only.
    const double nice = ChartNiceStep(static_cast<double>(max) / unit, 5);
    // For 12 files the nice step is 2.5 and is rounded to 3, giving ticks at 0, 3, 6, 9 and 12.
    // From KB up fractions are allowed: 1.1 MB gives a step of 0.25 MB.
    const double stepUnits = unitIndex == 0 ? std::max(1.0, std::round(nice)) : nice;
    const double step = stepUnits * unit;
    // The 1e-9 stops rounding noise from adding a tick when max is an exact multiple of step. At
    // least one tick keeps top above 0, and grid lines and bar heights are divided by it.
    const int ticks = std::max(1, static_cast<int>(std::ceil(static_cast<double>(max) / step - 1e-9)));
    const double top = step * ticks;
    // Finds the fewest decimals that print the step exactly, up to 3: 0.25 needs 2, as 0.25 and
    // 2.5 are not whole but 25 is.
    int decimals = 0;
    while (decimals < 3 && std::fabs(stepUnits * std::pow(10.0, decimals) -
                                     std::round(stepUnits * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;

    std::vector<QString> axisLabels;
    int axisWidth = 0;
    for (int t = 0; t <= ticks; ++t) {
        char text[64];
        if (model.valueKind == 0)
            axisLabels.push_back(t ? QString::number(stepUnits * t, 'f', decimals) + " " + units[unitIndex]
                                   : "0");
        else
            axisLabels.push_back(
                ZOA_FormatCount(static_cast<uint64_t>(std::llround(step * t)), nullptr, text, sizeof text));
        axisWidth = std::max(axisWidth, metrics.horizontalAdvance(axisLabels.back()));
    }
    // Names under the axis without the words they all begin with ("Created ..."), slanted when
    // even every other one would not fit beside the next.
    const std::vector<QString> names = AxisNames(model);
    int widest = 0;
    for (const QString& name : names)
        widest = std::max(widest, std::min(kChartMaxAxisName, metrics.horizontalAdvance(name)));
    // Has to match the width of plot below. It is needed early, because the slant decides
    // labelHeight and labelHeight the plot's height.
    const double plotWidth = rect.width() - legendWidth - 28 - axisWidth - 10;
    const double slotGuess = plotWidth / static_cast<double>(std::max<size_t>(1, model.slices.size()));
    const bool slanted = (widest + 6) > 2 * slotGuess;
    const double slant = 40.0 * M_PI / 180.0;
    const int labelHeight =
        slanted
            ? static_cast<int>(std::ceil(widest * std::sin(slant) + metrics.height() * std::cos(slant))) + 10
            : metrics.height() + 6;
    const QRect plot(rect.left() + axisWidth + 10, rect.top() + metrics.height() + 4,
                     rect.width() - legendWidth - 28 - axisWidth - 10,
                     rect.height() - labelHeight - metrics.height() - 8);
    if (plot.width() < 40 || plot.height() < 40) {
        PaintLegend(painter, rect, model);
        return;
    }
    // Grid and axis labels.
    for (int t = 0; t <= ticks; ++t) {
        const int y = plot.bottom() - static_cast<int>(std::lround(plot.height() * (step * t) / top));
        painter->setPen(QPen(QColor(t ? kChartGrid : 0x909090), 1, t ? Qt::DashLine : Qt::SolidLine));
        painter->drawLine(plot.left(), y, plot.right(), y);
        painter->setPen(QColor(kChartMuted));
        painter->drawText(QRect(rect.left(), y - metrics.height() / 2, axisWidth, metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, axisLabels[static_cast<size_t>(t)]);
    }
    const size_t count = model.slices.size();
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(count);
    const double barWidth = std::max(2.0, slot * 0.68);
    // Every n-th name under the axis, so that names never overlap.
    const double spacing = slanted ? metrics.height() / std::sin(slant) + 2 : widest + 6;
    const size_t every = static_cast<size_t>(std::max(1.0, std::ceil(spacing / slot)));
    for (size_t i = 0; i < count; ++i) {
        const ChartSlice& slice = model.slices[i];
        const double x = plot.left() + slot * static_cast<double>(i) + (slot - barWidth) / 2;
        const double height = plot.height() * static_cast<double>(slice.value) / top;
        const QRectF bar(x, plot.bottom() - height, barWidth, height);
        QLinearGradient fill(bar.topLeft(), bar.topRight());
        const QColor color = SliceColor(model, i);
        fill.setColorAt(0, color.lighter(118));
        fill.setColorAt(1, color);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        // A zero value draws no bar but keeps its slot and its turn for a name, so gaps on the
        // scale stay visible.
        if (slice.value) painter->drawRect(bar);
        if (model.showValues && slice.value) {
            char text[64];
            const QString value =
                model.valueKind == 0
                    ? QString(ZOA_FormatSizeEx(slice.value, ZOA_SIZE_FORMAT_SHORT, text, sizeof text))
                    : QString(ZOA_FormatCount(slice.value, nullptr, text, sizeof text));
            // A value wider than its slot is left out, as it could run into its neighbours.
            if (metrics.horizontalAdvance(value) <= slot + 2) {
                painter->setPen(QColor(kChartText));
                painter->drawText(
                    QRectF(x - slot, bar.top() - metrics.height() - 2, barWidth + 2 * slot, metrics.height()),
                    Qt::AlignHCenter | Qt::AlignBottom, value);
            }
        }
        if (i % every == 0) {
            painter->setPen(QColor(kChartText));
            if (slanted) {
                // Hanging down to the left of the bar's foot.
                const QString name = metrics.elidedText(names[i], Qt::ElideRight, kChartMaxAxisName);
                painter->save();
                painter->translate(x + barWidth / 2, plot.bottom() + 6);
                // Must be the same angle as slant above, from which labelHeight was reckoned. With
                // the origin just below the bar's foot, the right-aligned text ends there.
                painter->rotate(-40);
                painter->drawText(QRectF(-widest - 4, -metrics.height() / 2.0, widest + 4, metrics.height()),
                                  Qt::AlignRight | Qt::AlignVCenter, name);
                painter->restore();
            } else {
                painter->drawText(
                    QRectF(x + barWidth / 2 - slot * every / 2.0, plot.bottom() + 4, slot * every,
                           labelHeight),
                    Qt::AlignHCenter | Qt::AlignTop,
                    metrics.elidedText(names[i], Qt::ElideRight, static_cast<int>(slot * every)));
            }
        }
    }
    PaintLegend(painter, legend, model);
}

} // namespace norv
