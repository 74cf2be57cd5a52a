/*
 * Gathers points, legend rows and axis settings in a block, gives that block to the document on
 * Close, and draws it as a line chart with a tinted area under the line. Render reserves the same
 * height whether or not it draws, so the counting and drawing passes agree on the pages. Draw
 * first settles the value span and the widths of the axis labels and legend, and the plot
 * rectangle left over is what the series and bottom labels are placed by. After Close the chart
 * object no longer holds a block, so adding to it or closing it again returns 0.
 */
#include "zoa/documents/ZOA_PdfLineChart.h"

#include "zoa/documents/PdfBlock.h"
#include "zoa/documents/PdfCanvas.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace norv {

namespace {

constexpr double kLinePlotHeight = 190;
// Five steps make six axis labels, counting both ends.
constexpr int kLineSteps = 5;
// With more points than this only the line and its area are drawn, without dots.
constexpr size_t kLineMaxDots = 60;
constexpr double kLineMaxLabelWidth = 120;
constexpr PdfColor kLineLegendFill{0.965, 0.97, 0.98};

} // namespace

// Holds its own copy of all it draws, so it does not depend on the chart object after Close.
class PdfLineBlock : public PdfBlock {
public:
    std::string title;
    uint32_t widthPercent = 100;
    uint32_t legendWidth = 120;
    double minValue = 0, maxValue = 0;
    bool minSet = false, maxSet = false;
    std::string suffix;
    std::vector<std::pair<std::string, std::string>> legend;
    std::vector<tagZOA_PDF_CHART_VALUE> points;

    void Render(PdfCanvas& canvas) override {
        const PdfTextStyle titleStyle{11, true, PdfTextMode::Line, PdfAlign::Center, 1};
        const double titleHeight = title.empty() ? 0 : canvas.LineHeight(titleStyle) + 8;
        const double labelHeight = canvas.LineHeight(LabelStyle()) + 6;
        const double blockHeight = titleHeight + kLinePlotHeight + labelHeight;
        canvas.BlockGap();
        // May move to a new page, so the Y position is read only afterwards.
        canvas.EnsureRoom(blockHeight);
        if (canvas.Drawing()) Draw(canvas, canvas.Y(), titleHeight);
        canvas.Advance(blockHeight);
    }

private:
    static PdfTextStyle LabelStyle(PdfAlign align = PdfAlign::Center) {
        return {7, false, PdfTextMode::Line, align, 1};
    }

    // Finds the values at the bottom and top of the axis. Unless set, the bottom is the lower of 0
    // and the smallest value, and the top is the largest value: 5..20 gives 0..20, and -5..20
    // stays as it is. Without points or set bounds it is 0..10.
    void Range(double& low, double& high) const {
        double dataLow = 0, dataHigh = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            dataLow = i == 0 ? points[i].value : std::min(dataLow, points[i].value);
            dataHigh = i == 0 ? points[i].value : std::max(dataHigh, points[i].value);
        }
        low = minSet ? minValue : std::min(0.0, dataLow);
        high = maxSet ? maxValue : points.empty() ? low + 10 : dataHigh;
        // Two finite bounds can still differ by more than a double holds, such as -1.7e308 and
        // 1.7e308. Pulling each in to a quarter of the largest double leaves a finite span.
        if (!std::isfinite(high - low)) { // keep the span itself finite
            low = std::max(low, -std::numeric_limits<double>::max() / 4);
            high = std::min(high, std::numeric_limits<double>::max() / 4);
        }
        // Equal or reversed bounds would give a zero or negative span. All values 0 gives 0..1,
        // and a minimum of 50 with a maximum of 20 gives 50..51.
        if (!(high > low)) high = low + 1;
    }

    std::vector<std::string> AxisLabels(double low, double high) const {
        const double step = (high - low) / kLineSteps;
        auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-9; };
        // No decimals only if both step and start are whole, since each label is the start plus
        // whole steps. 0..10 has step 2 and needs none, 0..12 has step 2.4 and gets one, 0..1 has
        // step 0.2 and gets two. The 1e-9 tolerance absorbs rounding from the division.
        const int decimals = whole(step) && whole(low) ? 0 : step >= 1 ? 1 : 2;
        std::vector<std::string> labels;
        for (int k = 0; k <= kLineSteps; ++k)
            labels.push_back(FormatFixed(low + k * step, decimals) + suffix);
        return labels;
    }

    void Draw(PdfCanvas& canvas, double top, double titleHeight) {
        cairo_t* cr = canvas.Cr();
        // 0 or more than 100 means full width, and smaller shares are raised to 20, so 10 draws as
        // 20.
        const uint32_t percent =
            widthPercent == 0 || widthPercent > 100 ? 100 : std::max<uint32_t>(widthPercent, 20);
        const double chartWidth = canvas.Width() * percent / 100;
        const double left = canvas.Left();
        // Space is taken only when there are legend rows, and at most 40% of the chart: a 120 pt
        // legend in a 200 pt chart gets 80.
        const double legendSpace =
            legendWidth == 0 || legend.empty() ? 0 : std::min<double>(legendWidth, chartWidth * 0.4);

        double low = 0, high = 0;
        Range(low, high);
        const std::vector<std::string> axisLabels = AxisLabels(low, high);
        double axisWidth = 0;
        for (const std::string& label : axisLabels)
            axisWidth = std::max(axisWidth, canvas.TextWidth(label, LabelStyle()));
        axisWidth = std::min(axisWidth, chartWidth * 0.3) + 8;

        const double x0 = left + axisWidth;
        // Leaves 14 pt before the legend and 10 pt at the right. With left 36, chart width 500 and
        // a 120 pt legend, x1 is 36 + 500 - 134 - 10 = 392.
        const double x1 = left + chartWidth - (legendSpace > 0 ? legendSpace + 14 : 0) - 10;
        const double y0 = top + titleHeight;
        const double y1 = y0 + kLinePlotHeight;

        canvas.DrawText(left, top, chartWidth, title, {11, true, PdfTextMode::Line, PdfAlign::Center, 1},
                        kPdfInk);
        const double labelLine = canvas.LineHeight(LabelStyle());
        for (int k = 0; k <= kLineSteps; ++k) {
            // Y grows downwards, so step 0 lies at the bottom: from y0 100 to y1 290, step 1 is at
            // 252. Step 0 gets no grid line because the axis is drawn there.
            const double y = y1 - (y1 - y0) * k / kLineSteps;
            if (k > 0) canvas.DrawLine(x0, y, x1, y, kPdfRule, 0.4);
            canvas.DrawText(left, y - labelLine / 2, axisWidth - 4, axisLabels[k],
                            LabelStyle(PdfAlign::Right), kPdfMuted);
        }
        canvas.DrawLine(x0, y0, x0, y1, kPdfMuted, 0.8);
        canvas.DrawLine(x0, y1, x1, y1, kPdfMuted, 0.8);

        if (points.empty()) {
            const PdfTextStyle style{9, false, PdfTextMode::Line, PdfAlign::Center, 1};
            canvas.DrawText(x0, (y0 + y1) / 2 - canvas.LineHeight(style) / 2, x1 - x0, "No data", style,
                            kPdfMuted);
        } else {
            DrawSeries(canvas, cr, x0, x1, y0, y1, low, high);
            DrawBottomLabels(canvas, x0, x1, y1 + 3);
        }
        if (legendSpace > 0) DrawLegend(canvas, left + chartWidth - legendSpace, y0, legendSpace);
    }

    double PointX(size_t i, double x0, double x1) const {
        // A single point sits in the middle, which also avoids dividing by zero. Three points
        // between 100 and 300 land at 100, 200 and 300.
        return points.size() == 1 ? (x0 + x1) / 2 : x0 + (x1 - x0) * i / (points.size() - 1);
    }

    void DrawSeries(PdfCanvas& canvas, cairo_t* cr, double x0, double x1, double y0, double y1, double low,
                    double high) {
        // Maps a value to its height: in a span of 0..20 between y0 100 and y1 290, the value 5
        // lands at 242.5. Values beyond a set bound fall outside the plot and are cut by the clip.
        auto pointY = [&](double v) {
            double y = y1 - (v - low) / (high - low) * (y1 - y0);
            // Clamping would let NaN through, so a result that is not finite is first sent above
            // or below the plot by comparing the value with low.
            if (!std::isfinite(y)) y = v > low ? y0 - 1000 : y1 + 1000;
            return std::clamp(y, y0 - 1000, y1 + 1000); // far-off values stay within cairo's range
        };
        const PdfColor color = PdfPaletteColor(0);
        // The clip stays in force until the matching restore; without that, the legend and
        // everything drawn later would be cut to the plot.
        norv::Cairo().cairo_save(cr);
        norv::Cairo().cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0);
        norv::Cairo().cairo_clip(cr);
        if (points.size() > 1) {
            // The area starts and ends on the bottom edge so that the fill reaches down to the
            // axis.
            norv::Cairo().cairo_move_to(cr, PointX(0, x0, x1), y1);
            for (size_t i = 0; i < points.size(); ++i)
                norv::Cairo().cairo_line_to(cr, PointX(i, x0, x1), pointY(points[i].value));
            norv::Cairo().cairo_line_to(cr, PointX(points.size() - 1, x0, x1), y1);
            norv::Cairo().cairo_close_path(cr);
            norv::Cairo().cairo_set_source_rgba(cr, color.r, color.g, color.b, 0.15);
            norv::Cairo().cairo_fill(cr);
            // Filling cleared the path, so the line is traced anew, without the sides and base of
            // the area, which would otherwise be stroked too. With no current point, the first
            // line_to acts as a move.
            for (size_t i = 0; i < points.size(); ++i)
                norv::Cairo().cairo_line_to(cr, PointX(i, x0, x1), pointY(points[i].value));
            canvas.SetColor(color);
            norv::Cairo().cairo_set_line_width(cr, 1.5);
            norv::Cairo().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            norv::Cairo().cairo_stroke(cr);
        }
        if (points.size() <= kLineMaxDots) {
            canvas.SetColor(color);
            for (size_t i = 0; i < points.size(); ++i) {
                // Without a new sub-path, cairo would join each dot to the one before with a
                // straight line.
                norv::Cairo().cairo_new_sub_path(cr);
                norv::Cairo().cairo_arc(cr, PointX(i, x0, x1), pointY(points[i].value), 2, 0, 2 * M_PI);
            }
            norv::Cairo().cairo_fill(cr);
        }
        norv::Cairo().cairo_restore(cr);
    }

    void DrawBottomLabels(PdfCanvas& canvas, double x0, double x1, double y) {
        double labelWidth = 0;
        for (const auto& point : points)
            labelWidth = std::max(labelWidth, canvas.TextWidth(point.label, LabelStyle()));
        // When every label is empty there is nothing to draw, and the step below need not be
        // worked out.
        if (labelWidth == 0) return;
        labelWidth = std::min(labelWidth, kLineMaxLabelWidth) + 6;
        // A single point has no neighbour, so the label's own width stands in and nothing is
        // divided by zero.
        const double spacing = points.size() > 1 ? (x1 - x0) / (points.size() - 1) : labelWidth;
        // Centred under its point, but never past the chart's edges; the labels pushed in at the ends
        // need that much more room.
        const double lowest = canvas.Left(), highest = x1 + 10 - labelWidth;
        // How far the first or last label has to move inwards, whichever is more. The 10 is the
        // margin Draw leaves to the right of x1.
        const double pushed = std::max({0.0, labelWidth / 2 - (x0 - lowest), labelWidth / 2 - 10});
        // Labels only every so many points so that they do not overlap. With points 30 pt apart,
        // labels 56 wide and a push of 18, ceil(74 / 30) gives every third point, where 56 alone
        // would give every second.
        const size_t every =
            std::max<size_t>(1, static_cast<size_t>(std::ceil((labelWidth + pushed) / spacing)));
        for (size_t i = 0; i < points.size(); i += every) {
            // The left limit is applied last, so it wins when both cannot be met.
            const double x = std::max(lowest, std::min(PointX(i, x0, x1) - labelWidth / 2, highest));
            canvas.DrawText(x, y, labelWidth, points[i].label, LabelStyle(), kPdfMuted);
        }
    }

    void DrawLegend(PdfCanvas& canvas, double left, double top, double width) {
        canvas.FillRect(left, top, width, kLinePlotHeight, kLineLegendFill);
        canvas.StrokeRect(left, top, width, kLinePlotHeight, kPdfRule, 0.5);
        const PdfTextStyle labelStyle{8, true, PdfTextMode::Line, PdfAlign::Left, 1};
        const PdfTextStyle textStyle{8, false, PdfTextMode::Line, PdfAlign::Left, 1};
        double labelWidth = 0;
        for (const auto& field : legend)
            labelWidth = std::max(labelWidth, canvas.TextWidth(field.first, labelStyle));
        // Labels get at most half the inner width, so the texts keep some room: a 120 pt legend
        // caps them at 54 and leaves 50 for the text.
        labelWidth = std::min(labelWidth, (width - 12) * 0.5);
        const double lineHeight = canvas.LineHeight(textStyle) + 4;
        double y = top + 6;
        for (const auto& field : legend) {
            // The box is as high as the plot, so rows that would pass its bottom edge are left
            // out.
            if (y + lineHeight > top + kLinePlotHeight) break;
            canvas.DrawText(left + 6, y, labelWidth, field.first, labelStyle, kPdfInk);
            canvas.DrawText(left + 10 + labelWidth, y, width - labelWidth - 16, field.second, textStyle,
                            kPdfInk);
            y += lineHeight;
        }
    }
};

} // namespace norv

ZOA_PdfLineChart::ZOA_PdfLineChart(ZOA_PdfDocument* document, const char* title, uint32_t widthPercent)
    : m_document(document) {
    m_block = std::make_unique<norv::PdfLineBlock>();
    m_block->title = norv::PdfCleanText(title ? title : "");
    m_block->widthPercent = widthPercent;
    // Set only when there is a document, and Close tests it before using the pointer.
    if (m_document) m_valid = 1;
}

ZOA_PdfLineChart::~ZOA_PdfLineChart() = default;

void ZOA_PdfLineChart::SetMinValue(double value) {
    // A value that is not finite is ignored, so the earlier or automatic bound stays.
    if (!std::isfinite(value)) return;
    m_minValue = value;
    m_minSet = true;
}

void ZOA_PdfLineChart::SetMaxValue(double value) {
    if (!std::isfinite(value)) return;
    m_maxValue = value;
    m_maxSet = true;
}

void ZOA_PdfLineChart::SetYLabelsSuffix(const char* text) {
    norv::CopyText(m_yLabelsSuffix, text ? text : "");
}

int ZOA_PdfLineChart::AddLegendField(const char* label, const char* text) {
    if (!m_valid || !m_block) return 0;
    m_block->legend.emplace_back(norv::PdfCleanText(label ? label : ""),
                                 norv::PdfCleanText(text ? text : ""));
    return 1;
}

int ZOA_PdfLineChart::AddValue(double value, const char* label) {
    // Only finite values get in, which the span and position arithmetic of the block relies on.
    // Points are spaced evenly in the order they are added.
    if (!m_valid || !m_block || !std::isfinite(value)) return 0;
    tagZOA_PDF_CHART_VALUE point;
    point.label = norv::PdfCleanText(label ? label : "");
    point.value = value;
    m_block->points.push_back(std::move(point));
    ++m_valueCount;
    return 1;
}

int ZOA_PdfLineChart::Close() {
    if (!m_valid || !m_block) return 0;
    // The settings are copied only now, so they may change at any time before Close and have no
    // effect on the block afterwards.
    m_block->legendWidth = m_legendWidth;
    m_block->minValue = m_minValue;
    m_block->maxValue = m_maxValue;
    m_block->minSet = m_minSet;
    m_block->maxSet = m_maxSet;
    m_block->suffix = norv::PdfCleanText(m_yLabelsSuffix);
    // Moving the block out leaves m_block null, which is what makes later calls to Close and the
    // Add methods return 0.
    return m_document->AddBlock(std::move(m_block));
}
