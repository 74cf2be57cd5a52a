/*
 * Builds a table through a strict sequence of calls and draws it across as many pages as it needs.
 * The public class is a small state machine (New, Header, Ready, Row, Closed) in which each call
 * tests the state before it touches the block, and Ready and Row alternate once per data row.
 * Close moves the finished block to the document. Rendering then turns the column settings into
 * real widths, measures the row heights from them, and places heading and rows one by one, so
 * widths must be known before heights and heights before any page break is decided.
 */
#include "zoa/documents/ZOA_PdfTable.h"

#include "zoa/documents/PdfBlock.h"
#include "zoa/documents/PdfCanvas.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/text/ZOA_Format.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace norv {

namespace {

constexpr double kTableMinAutoWidth = 60;
constexpr double kTablePadX = 4;
constexpr double kTablePadY = 3;
constexpr double kTableDefaultBar = 68;
constexpr int kTableWrapLines = 12;
constexpr PdfColor kTableHeadFill{0.20, 0.33, 0.49};
constexpr PdfColor kTableStripe{0.945, 0.957, 0.973};
constexpr PdfColor kTableBarBack{0.90, 0.92, 0.95};
constexpr PdfColor kTableBarFill{0.45, 0.67, 0.89};
constexpr PdfColor kTableBarEdge{0.55, 0.62, 0.72};

} // namespace

class PdfTableBlock : public PdfBlock {
public:
    // A width of 0 marks a column that shares the space left over; Widths turns these settings
    // into points.
    struct Column {
        uint32_t width = 0;
        std::string title;
    };

    std::string title;
    bool compact = false; // flag 1
    double headHeight = 18;
    std::vector<Column> columns;
    std::vector<std::vector<tagZOA_PDF_TABLE_DATA>> rows;

    void Render(PdfCanvas& canvas) override {
        const std::vector<double> widths = Widths(canvas.Width());
        Measure(canvas, widths);
        const PdfTextStyle titleStyle{11, true, PdfTextMode::Line, PdfAlign::Left, 1};
        const double titleHeight = title.empty() ? 0 : canvas.LineHeight(titleStyle) + 6;
        // The requested height is only a minimum: the heading grows when its text line plus 4 pt
        // needs more.
        const double headHeight = std::max(this->headHeight, canvas.LineHeight(HeadStyle()) + 4);
        const double firstRow = m_rowHeights.empty() ? 0 : m_rowHeights[0];

        canvas.BlockGap();
        // Room is asked for title, heading and first row in one call, so a page cannot end with a
        // heading that has no row under it.
        canvas.EnsureRoom(titleHeight + headHeight + firstRow);
        if (!title.empty()) {
            canvas.DrawText(canvas.Left(), canvas.Y(), canvas.Width(), title, titleStyle, kPdfInk);
            canvas.Advance(titleHeight);
        }
        // Top of the part of the table on the current page. The grid is drawn per part, once its
        // lower end is known.
        double segmentTop = canvas.Y();
        DrawHeading(canvas, widths, headHeight);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (m_rowHeights[i] > canvas.Remaining()) {
                // The grid has to be finished before NewPage, because its lines belong to the page
                // being left. The heading is then repeated, and segmentTop restarts above it so
                // that the next frame includes it.
                DrawGrid(canvas, widths, segmentTop, canvas.Y());
                canvas.NewPage();
                segmentTop = canvas.Y();
                DrawHeading(canvas, widths, headHeight);
            }
            DrawRow(canvas, widths, i);
        }
        DrawGrid(canvas, widths, segmentTop, canvas.Y());
    }

private:
    static PdfTextStyle HeadStyle() { return {8, true, PdfTextMode::Line, PdfAlign::Left, 1}; }
    PdfTextStyle CellStyle() const {
        return compact ? PdfTextStyle{8, false, PdfTextMode::LineMiddle, PdfAlign::Left, 1}
                       : PdfTextStyle{8, false, PdfTextMode::Wrap, PdfAlign::Left, kTableWrapLines};
    }

    // Returns one width per column, in column order. When nothing has to shrink, fixed columns
    // keep their width, and a table with only fixed columns may end up narrower than the page.
    std::vector<double> Widths(double available) const {
        double fixed = 0;
        size_t automatic = 0;
        for (const Column& column : columns) {
            fixed += column.width;
            if (column.width == 0) ++automatic;
        }
        std::vector<double> widths;
        double scale = 1, share = 0;
        if (automatic > 0) {
            double left = available - fixed;
            // With 500 pt available, fixed columns of 100 and 200 and two automatic ones, 200 pt
            // are left, which is at least 2 * 60, so each automatic column gets 100.
            if (left >= automatic * kTableMinAutoWidth) {
                share = left / automatic;
            } else if (available > automatic * kTableMinAutoWidth) {
                share = kTableMinAutoWidth;
                // With 500 pt available, 450 fixed and one automatic column, only 50 would be
                // left. The automatic column gets its 60 and the fixed ones are scaled by 440 /
                // 450. The sum of fixed widths cannot be 0 here, since the first case would then
                // have applied.
                scale = (available - automatic * kTableMinAutoWidth) / fixed;
            } else {
                // Even the minimum widths do not fit: ten automatic columns on 500 pt would need
                // 600, so each gets 50. Fixed columns lose their own width as well, and a scale of
                // 0 signals this to the loop below.
                share = available / columns.size();
                scale = 0; // every column the same share
            }
        } else if (fixed > available) {
            scale = available / fixed;
        }
        for (const Column& column : columns)
            widths.push_back(column.width == 0 || scale == 0 ? share : column.width * scale);
        return widths;
    }

    // Row heights depend only on the column widths, so both passes share one measurement.
    void Measure(PdfCanvas& canvas, const std::vector<double>& widths) {
        // The heights are kept as long as the canvas width and the number of rows stay the same. A
        // change to cell contents or column widths alone would not be noticed, so the block must
        // be complete before it is first rendered.
        if (m_measuredWidth == canvas.Width() && m_rowHeights.size() == rows.size()) return;
        m_measuredWidth = canvas.Width();
        const PdfTextStyle style = CellStyle();
        const double oneLine = canvas.LineHeight(style) + 2 * kTablePadY;
        // Every row starts at the height of one line plus padding, which is also what progress
        // cells, empty texts and all compact rows use. Only a wrapped text can make a row higher.
        m_rowHeights.assign(rows.size(), oneLine);
        if (compact) return;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const tagZOA_PDF_TABLE_DATA& cell = rows[r][c];
                if (cell.kind != ZOA_PDF_CELL_TEXT || cell.text.empty()) continue;
                // Measured with the same inner width and style that DrawRow uses; if the two
                // differed, text could run past its row.
                double height = canvas.TextHeight(cell.text, widths[c] - 2 * kTablePadX, style);
                m_rowHeights[r] = std::max(m_rowHeights[r], height + 2 * kTablePadY);
            }
        }
    }

    // Draws at the current position and advances by the full height, so the first row starts
    // directly below. It runs once at the start and again after each page break.
    void DrawHeading(PdfCanvas& canvas, const std::vector<double>& widths, double height) {
        const PdfTextStyle style = HeadStyle();
        double x = canvas.Left(), y = canvas.Y();
        double total = 0;
        for (double w : widths)
            total += w;
        canvas.FillRect(x, y, total, height, kTableHeadFill);
        double textY = y + (height - canvas.LineHeight(style)) / 2;
        for (size_t c = 0; c < columns.size(); ++c) {
            canvas.DrawText(x + kTablePadX, textY, widths[c] - 2 * kTablePadX, columns[c].title, style,
                            kPdfWhite);
            x += widths[c];
        }
        canvas.Advance(height);
    }

    // The position advances even when nothing is drawn, so page breaks fall in the same places
    // either way. A row with fewer cells than columns leaves the rest blank, but its shading and
    // lower rule span the whole table.
    void DrawRow(PdfCanvas& canvas, const std::vector<double>& widths, size_t index) {
        const double height = m_rowHeights[index];
        if (canvas.Drawing()) {
            const PdfTextStyle style = CellStyle();
            double x = canvas.Left(), y = canvas.Y();
            // Shades the second, fourth and further even rows. The index counts through the whole
            // table, so the pattern does not restart on a new page.
            if (compact && index % 2 == 1) {
                double total = 0;
                for (double w : widths)
                    total += w;
                canvas.FillRect(x, y, total, height, kTableStripe);
            }
            const double lineHeight = canvas.LineHeight(style);
            const std::vector<tagZOA_PDF_TABLE_DATA>& row = rows[index];
            for (size_t c = 0; c < row.size(); ++c) {
                const double inner = widths[c] - 2 * kTablePadX;
                // A bar wider than the column's inner width is cut to it, so it cannot reach into
                // the next column.
                if (row[c].kind == ZOA_PDF_CELL_PROGRESS)
                    DrawBar(canvas, x + kTablePadX, y + kTablePadY, std::min(row[c].barWidth, inner),
                            lineHeight, row[c].percent);
                else
                    canvas.DrawText(x + kTablePadX, y + kTablePadY, inner, row[c].text, style, kPdfInk);
                x += widths[c];
            }
            canvas.DrawLine(canvas.Left(), y + height, canvas.Left() + Sum(widths), y + height, kPdfRule,
                            0.4);
        }
        canvas.Advance(height);
    }

    static void DrawBar(PdfCanvas& canvas, double x, double y, double width, double lineHeight,
                        double percent) {
        // The inner width can be tiny or even negative once columns have shrunk below their
        // padding; such a bar is left out.
        if (width <= 2) return;
        const double height = std::max(6.0, lineHeight - 1);
        const double top = y + (lineHeight - height) / 2;
        canvas.FillRect(x, top, width, height, kTableBarBack);
        // A bar 68 pt wide at 42.5 percent is filled for 28.9 pt. AddDataProgress keeps the
        // percentage within 0 to 100, so the fill stays inside the frame.
        canvas.FillRect(x, top, width * percent / 100, height, kTableBarFill);
        canvas.StrokeRect(x, top, width, height, kTableBarEdge, 0.5);
        const PdfTextStyle figure{6.5, false, PdfTextMode::Line, PdfAlign::Center, 1};
        canvas.DrawText(x, top + (height - canvas.LineHeight(figure)) / 2, width,
                        FormatFixed(percent, 1) + "%", figure, kPdfInk);
    }

    void DrawGrid(PdfCanvas& canvas, const std::vector<double>& widths, double top, double bottom) {
        if (!canvas.Drawing() || bottom <= top) return;
        double x = canvas.Left();
        // Stops before the last column, whose right edge is part of the frame drawn below.
        for (size_t c = 0; c + 1 < widths.size(); ++c) {
            x += widths[c];
            canvas.DrawLine(x, top, x, bottom, kPdfRule, 0.4);
        }
        canvas.StrokeRect(canvas.Left(), top, Sum(widths), bottom - top, kPdfMuted, 0.6);
    }

    static double Sum(const std::vector<double>& widths) {
        double total = 0;
        for (double w : widths)
            total += w;
        return total;
    }

    std::vector<double> m_rowHeights;
    // Starts at a value that no canvas width matches, which forces the first measurement.
    double m_measuredWidth = -1;
};

} // namespace norv

ZOA_PdfTable::ZOA_PdfTable(ZOA_PdfDocument* document, const char* title, int flag) : m_document(document) {
    m_block = std::make_unique<norv::PdfTableBlock>();
    m_block->title = norv::PdfCleanText(title ? title : "");
    // Any flag other than 0 selects the compact layout.
    m_block->compact = flag != 0;
    if (m_document) m_valid = 1;
}

ZOA_PdfTable::~ZOA_PdfTable() = default;

// This is the only step that tests m_valid. Without a document the state stays New, so every later
// call fails its own state test and Close never reaches the null document.
int ZOA_PdfTable::OpenHeader(uint32_t height) {
    if (!m_valid || m_state != State::New) return 0;
    // 0 selects the default of 18 pt, and larger requests stop at 100.
    m_block->headHeight = height == 0 ? 18 : std::min<uint32_t>(height, 100);
    m_state = State::Header;
    return 1;
}

int ZOA_PdfTable::AddColumn(uint32_t width, const char* title) {
    if (m_state != State::Header || m_block->columns.size() >= MaxColumns) return 0;
    m_block->columns.push_back({std::min<uint32_t>(width, 10000), norv::PdfCleanText(title ? title : "")});
    ++m_columnCount;
    return 1;
}

int ZOA_PdfTable::CloseHeader() {
    // At least one column is required, so Widths never divides by a column count of 0.
    if (m_state != State::Header || m_block->columns.empty()) return 0;
    m_state = State::Ready;
    return 1;
}

int ZOA_PdfTable::OpenRow() {
    if (m_state != State::Ready) return 0;
    m_block->rows.emplace_back();
    m_block->rows.back().reserve(m_block->columns.size());
    // The row counts from the moment it is opened, even if it never receives a cell.
    ++m_rowCount;
    m_state = State::Row;
    return 1;
}

int ZOA_PdfTable::AddCell(tagZOA_PDF_TABLE_DATA cell) {
    // The state is tested first because rows.back() needs an open row. The limit on cells lets the
    // drawing code index the widths by cell number without a further check.
    if (m_state != State::Row || m_block->rows.back().size() >= m_block->columns.size()) return 0;
    m_block->rows.back().push_back(std::move(cell));
    return 1;
}

int ZOA_PdfTable::AddDataText(const char* text) {
    tagZOA_PDF_TABLE_DATA cell;
    cell.text = norv::PdfCleanText(text ? text : "");
    return AddCell(std::move(cell));
}

int ZOA_PdfTable::AddDataString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    tagZOA_PDF_TABLE_DATA cell;
    cell.text = norv::PdfFormatV(format, args);
    va_end(args);
    return AddCell(std::move(cell));
}

int ZOA_PdfTable::AddDataProgress(uint32_t width, double percent) {
    tagZOA_PDF_TABLE_DATA cell;
    cell.kind = ZOA_PDF_CELL_PROGRESS;
    cell.percent = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    // A width of 0 selects the default bar of 68 pt; the fit to the column is made only when the
    // row is drawn.
    cell.barWidth = width == 0 ? norv::kTableDefaultBar : std::min<uint32_t>(width, 10000);
    return AddCell(std::move(cell));
}

int ZOA_PdfTable::CloseRow() {
    if (m_state != State::Row) return 0;
    m_state = State::Ready;
    return 1;
}

int ZOA_PdfTable::Close() {
    // A row still open is closed first, since only Ready lets the table go to the document. A
    // table without any rows is accepted too and shows just its heading.
    if (m_state == State::Row) CloseRow();
    if (m_state != State::Ready) return 0;
    if (!m_document->AddBlock(std::move(m_block))) return 0;
    // None of the state tests in the other methods accepts Closed, which keeps them away from the
    // block that has been moved out.
    m_state = State::Closed;
    return 1;
}
