/*
 * Collects the slices of a pie chart and draws them with a legend beside the pie. The public class
 * checks and cleans its input and fills a block that it owns until Close, which copies in the
 * legend settings and moves the block to the document. Rendering starts from the canvas
 * measurements: it settles the pie's diameter and the number of legend lines first, then reserves
 * room, draws and advances. That line count, m_shown, is shared state: the slice colours, the
 * figures on the pie and the legend all depend on it, so it must be set before any of them is
 * drawn.
 */
#include "zoa/documents/ZOA_PdfPieChart.h"

#include "zoa/documents/PdfBlock.h"
#include "zoa/documents/PdfCanvas.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace norv {

namespace {

constexpr double kPieDefaultDiameter = 200;
constexpr double kPieMaxExplode = 0.25;
constexpr double kPieLegendGap = 30;
constexpr double kPieMaxLegendWidth = 320;
constexpr PdfColor kPieRestGreys[2] = {{0.62, 0.64, 0.67}, {0.72, 0.74, 0.77}};

// Bytes lose their fraction before formatting, counts are rounded to the nearest whole number, and
// any other measure keeps two decimals.
std::string PieValueText(uint32_t measure, double value) {
    char text[64];
    // Values from 1.8e19 up are shown as the largest 64-bit number, because converting a double of
    // 2^64 (about 1.845e19) or more to uint64_t is undefined.
    if (measure == ZOA_PDF_MEASURE_BYTES)
        return ZOA_FormatSize(value >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(value), text, sizeof text);
    if (measure == ZOA_PDF_MEASURE_COUNT)
        return ZOA_FormatCount(value >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(std::llround(value)),
                               nullptr, text, sizeof text);
    return FormatFixed(value, 2);
}

std::string PieShareText(double share) {
    return FormatFixed(share * 100, 1) + "%";
}

} // namespace

class PdfPieBlock : public PdfBlock {
public:
    std::string title;
    uint32_t measure = ZOA_PDF_MEASURE_BYTES;
    int startAngle = 0;
    int sizePercent = 0;
    uint32_t maxLegendItems = 20;
    std::string valueLabel;
    std::vector<tagZOA_PDF_CHART_VALUE> slices;

    // Height and position are worked out the same way whether or not the canvas is drawing, and
    // only the drawing itself is conditional. Anything that changes the height must therefore stay
    // outside the Drawing test, or later blocks would land elsewhere in the two cases.
    void Render(PdfCanvas& canvas) override {
        const PdfTextStyle titleStyle{11, true, PdfTextMode::Line, PdfAlign::Center, 1};
        const double titleHeight = title.empty() ? 0 : canvas.LineHeight(titleStyle) + 8;
        const double lineHeight = std::max(11.0, canvas.LineHeight(LegendStyle(false)) + 2.5);
        // A sizePercent of 150 asks for 300 pt, but on a canvas 500 pt wide the 45 % limit brings
        // that down to 225. The lower limit of 60 is applied last, so it wins even over the page
        // limits.
        double diameter = kPieDefaultDiameter * (sizePercent > 0 ? sizePercent / 100.0 : 1.0);
        diameter = std::min({diameter, canvas.Width() * 0.45, canvas.PageContentHeight() - titleHeight - 20});
        diameter = std::max(diameter, 60.0);

        // Legend lines: heading, slices, "N more", total; never more than a page holds.
        const size_t count = slices.size();
        // The 2 stands for the "N more" and total lines, which are reserved even when no slice is
        // left over.
        const int fixedLines = (valueLabel.empty() ? 0 : 1) + 2;
        const int fit =
            static_cast<int>((canvas.PageContentHeight() - titleHeight - 10) / lineHeight) - fixedLines;
        // fit can be zero or negative on a low page, so it is raised to 1 before the cast; a
        // negative number would turn into a huge size_t and lift the limit. A maxLegendItems of 0
        // still gives 0 here, which leaves every slice to the "N more" line.
        m_shown = std::min<size_t>({count, maxLegendItems, static_cast<size_t>(std::max(fit, 1))});
        // With a heading, 25 slices and a limit of 20 this gives 1 + 20 + 1 + 1 = 23 lines.
        // Without slices there is no legend and so no height for one.
        size_t lines =
            count == 0 ? 0 : (valueLabel.empty() ? 0 : 1) + m_shown + (count > m_shown ? 1 : 0) + 1;
        const double legendHeight = lines * lineHeight;
        const double bodyHeight = std::max(diameter + 10, legendHeight);

        canvas.BlockGap();
        canvas.EnsureRoom(titleHeight + bodyHeight);
        // Y is read only after EnsureRoom, since making room can change the position.
        const double top = canvas.Y();
        if (canvas.Drawing()) {
            canvas.DrawText(canvas.Left(), top, canvas.Width(), title, titleStyle, kPdfInk);
            // Pie and legend side by side, centred as one group.
            const double legendWidth =
                count == 0 ? 0 : std::min(kPieMaxLegendWidth, canvas.Width() - diameter - kPieLegendGap);
            const double groupWidth = diameter + (count == 0 ? 0 : kPieLegendGap + legendWidth);
            const double groupLeft = canvas.Left() + std::max(0.0, (canvas.Width() - groupWidth) / 2);
            const double cy = top + titleHeight + 5 + diameter / 2;
            DrawPie(canvas, groupLeft + diameter / 2, cy, diameter / 2);
            // A legend shorter than the pie is centred against it; a longer one starts right under
            // the title, and the pie stays at the top.
            const double legendTop = top + titleHeight + std::max(0.0, (diameter + 10 - legendHeight) / 2);
            DrawLegend(canvas, groupLeft + diameter + kPieLegendGap, legendTop, legendWidth, lineHeight);
        }
        canvas.Advance(titleHeight + bodyHeight);
    }

private:
    static PdfTextStyle LegendStyle(bool bold, PdfAlign align = PdfAlign::Left) {
        return {8, bold, PdfTextMode::Line, align, 1};
    }

    double Total() const {
        double total = 0;
        for (const auto& slice : slices)
            total += slice.value;
        return total;
    }

    // Slices with their own legend line take palette colours. The rest alternate between two greys
    // so that neighbours can still be told apart.
    PdfColor SliceColor(size_t index) const {
        return index < m_shown ? PdfPaletteColor(index) : kPieRestGreys[index % 2];
    }

    void DrawPie(PdfCanvas& canvas, double cx, double cy, double radius) {
        cairo_t* cr = canvas.Cr();
        const double total = Total();
        // Written as a negated test so that a total that is not a number also ends up here, before
        // anything is divided by it.
        if (slices.empty() || !(total > 0)) {
            norv::Cairo().cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
            canvas.SetColor(kPdfRule);
            norv::Cairo().cairo_set_line_width(cr, 1);
            norv::Cairo().cairo_stroke(cr);
            const PdfTextStyle style{9, false, PdfTextMode::Line, PdfAlign::Center, 1};
            canvas.DrawText(cx - radius, cy - canvas.LineHeight(style) / 2, 2 * radius, "No data", style,
                            kPdfMuted);
            return;
        }
        double largestExplode = 0;
        for (const auto& slice : slices)
            largestExplode = std::max(largestExplode, slice.extra);
        // With a radius of 100 and a largest pull of 0.25 the radius becomes 80; that slice moves
        // out by 20 and its rim reaches 100 again. All slices shrink alike, so the pie keeps its
        // proportions.
        if (slices.size() > 1) radius /= 1 + largestExplode; // pulled slices stay inside the box
        const bool whole = slices.size() == 1;
        // Cairo measures angles from the positive x axis and, with y pointing down, they grow
        // clockwise. Minus a quarter turn is therefore twelve o'clock.
        double angle = -M_PI / 2 + startAngle * M_PI / 180;
        for (size_t i = 0; i < slices.size(); ++i) {
            const double sweep = 2 * M_PI * slices[i].value / total;
            const double middle = angle + sweep / 2;
            const double offset = whole ? 0 : slices[i].extra * radius;
            const double x = cx + std::cos(middle) * offset, y = cy + std::sin(middle) * offset;
            // Drops any current point left behind, because cairo_arc would otherwise join it to
            // the start of the arc with a line.
            norv::Cairo().cairo_new_path(cr);
            if (whole) {
                norv::Cairo().cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
            } else {
                norv::Cairo().cairo_move_to(cr, x, y);
                norv::Cairo().cairo_arc(cr, x, y, radius, angle, angle + sweep);
                norv::Cairo().cairo_close_path(cr);
            }
            canvas.SetColor(SliceColor(i));
            // Edges only between slices wide enough to show them; a thousand slivers stay a shape.
            if (!whole && sweep > 0.035) {
                // The path must survive the fill, as the white edge is stroked along the same
                // outline. The plain cairo_fill in the other branch clears it.
                norv::Cairo().cairo_fill_preserve(cr);
                canvas.SetColor(kPdfWhite);
                norv::Cairo().cairo_set_line_width(cr, 0.75);
                norv::Cairo().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                norv::Cairo().cairo_stroke(cr);
            } else {
                norv::Cairo().cairo_fill(cr);
            }
            angle += sweep;
        }
        // Shares on the slices large enough to hold them.
        const PdfTextStyle figure{7, true, PdfTextMode::Line, PdfAlign::Center, 1};
        // The figures get a second walk over the same angles, after all slices are painted, so
        // that no later slice covers them.
        angle = -M_PI / 2 + startAngle * M_PI / 180;
        for (size_t i = 0; i < slices.size(); ++i) {
            const double share = slices[i].value / total;
            const double sweep = 2 * M_PI * share;
            const double middle = angle + sweep / 2;
            // Advanced before the skip below, since slices without a figure still take up their
            // part of the circle.
            angle += sweep;
            if (i >= m_shown || share < 0.05) continue;
            // The figure sits at 62 % of the radius plus the slice's own pull: with a radius of 80
            // and a pull of 0.1 that is 57.6 pt from the centre. A single slice has it in the
            // middle.
            const double reach = whole ? 0 : (slices[i].extra + 0.62) * radius;
            const double x = cx + std::cos(middle) * reach, y = cy + std::sin(middle) * reach;
            canvas.DrawText(x - 25, y - canvas.LineHeight(figure) / 2, 50, PieShareText(share), figure,
                            PdfTextOn(SliceColor(i)));
        }
    }

    void DrawLegend(PdfCanvas& canvas, double left, double top, double width, double lineHeight) {
        if (slices.empty() || width < 60) return;
        const double total = Total();
        const double swatch = 8, shareWidth = 44;
        // The columns add up to the given width. At 270 the value column is 81, the label gets 270
        // - 8 - 5 - 81 - 44 - 6 = 126, and the share column starts at 226 and ends at 270.
        const double valueWidth = std::min(84.0, width * 0.3);
        const double labelLeft = left + swatch + 5;
        const double labelWidth = std::max(10.0, width - swatch - 5 - valueWidth - shareWidth - 6);
        const double valueLeft = labelLeft + labelWidth + 3;
        const double shareLeft = valueLeft + valueWidth + 3;
        const double textOffset = (lineHeight - canvas.LineHeight(LegendStyle(false))) / 2;
        double y = top;
        // Writes one legend line at y and moves y down, so the order of the calls is the order on
        // the page. A null mark leaves out the colour swatch but keeps the label's indent.
        auto line = [&](PdfColor* mark, const std::string& label, const std::string& value,
                        const std::string& share, bool bold, PdfColor ink) {
            if (mark) canvas.FillRect(left, y + (lineHeight - swatch) / 2, swatch, swatch, *mark);
            canvas.DrawText(labelLeft, y + textOffset, labelWidth, label, LegendStyle(bold), ink);
            canvas.DrawText(valueLeft, y + textOffset, valueWidth, value, LegendStyle(bold, PdfAlign::Right),
                            ink);
            canvas.DrawText(shareLeft, y + textOffset, shareWidth, share, LegendStyle(bold, PdfAlign::Right),
                            ink);
            y += lineHeight;
        };
        if (!valueLabel.empty()) line(nullptr, std::string(), valueLabel, "Share", true, kPdfMuted);
        for (size_t i = 0; i < m_shown; ++i) {
            PdfColor color = SliceColor(i);
            line(&color, slices[i].label, PieValueText(measure, slices[i].value),
                 PieShareText(slices[i].value / total), false, kPdfInk);
        }
        // Sums exactly the slices that SliceColor paints grey, so the shares listed still account
        // for the whole pie.
        if (slices.size() > m_shown) {
            double rest = 0;
            for (size_t i = m_shown; i < slices.size(); ++i)
                rest += slices[i].value;
            PdfColor grey = kPieRestGreys[0];
            line(&grey, std::to_string(slices.size() - m_shown) + " more", PieValueText(measure, rest),
                 PieShareText(rest / total), false, kPdfMuted);
        }
        canvas.DrawLine(labelLeft, y + 1, shareLeft + shareWidth, y + 1, kPdfRule, 0.5);
        y += 2;
        line(nullptr, "Total", PieValueText(measure, total), std::string(), true, kPdfInk);
    }

    size_t m_shown = 0; // legend lines given to single slices in this pass
};

} // namespace norv

ZOA_PdfPieChart::ZOA_PdfPieChart(ZOA_PdfDocument* document, const char* title, uint32_t measure,
                                 int startAngle, int sizePercent)
    : m_document(document) {
    m_block = std::make_unique<norv::PdfPieBlock>();
    m_block->title = norv::PdfCleanText(title ? title : "");
    m_block->measure = measure;
    // The remainder keeps its sign: 450 becomes 90 and -90 stays -90, which turns the start
    // anticlockwise.
    m_block->startAngle = startAngle % 360;
    m_block->sizePercent = std::clamp(sizePercent, 0, 1000);
    if (m_document) m_valid = 1;
}

// Defined here because deleting the block needs its full type, which the header only declares.
ZOA_PdfPieChart::~ZOA_PdfPieChart() = default;

void ZOA_PdfPieChart::SetValueLabel(const char* text) {
    norv::CopyText(m_valueLabel, text ? text : "");
}

// Zero returns 1 without adding a slice, so a successful call does not always raise GetValueCount.
// After Close the block is gone and each call returns 0.
int ZOA_PdfPieChart::AddValue(const char* label, double value, double explode) {
    if (!m_valid || !m_block || !std::isfinite(value) || value < 0) return 0;
    if (value == 0) return 1; // a slice of nothing is never drawn
    tagZOA_PDF_CHART_VALUE slice;
    slice.label = norv::PdfCleanText(label ? label : "");
    slice.value = value;
    slice.extra = std::isfinite(explode) ? std::clamp(explode, 0.0, norv::kPieMaxExplode) : 0.0;
    m_block->slices.push_back(std::move(slice));
    ++m_valueCount;
    return 1;
}

int ZOA_PdfPieChart::Close() {
    if (!m_valid || !m_block) return 0;
    // The legend settings are read only now, so they can be changed at any time up to Close and
    // have no effect afterwards.
    m_block->maxLegendItems = m_maxLegendItems;
    m_block->valueLabel = norv::PdfCleanText(m_valueLabel);
    return m_document->AddBlock(std::move(m_block));
}
