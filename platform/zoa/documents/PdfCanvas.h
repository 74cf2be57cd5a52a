// The drawing side of the PDF document classes: A4 pages with their header and footer, a cursor
// that flows down the page, text through pango and shapes through cairo.
//
// A document is drawn in two passes over the same blocks: a measuring pass without a cairo
// context (nothing is drawn, pages are only counted, so footers can say "Page 3 of 41") and a
// drawing pass. Both make the same decisions because text is measured with one fixed pango
// context (72 dpi, no hinting), never with the surface's options.
//
// Only the PDF classes include this header; pango's headers stay inside PdfCanvas.cpp.
#pragma once

#include <cairo.h>

#include <cstdarg>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoFontDescription PangoFontDescription;

namespace norv {

struct PdfColor {
    double r = 0, g = 0, b = 0;
};

inline constexpr PdfColor kPdfInk{0.13, 0.13, 0.15};
inline constexpr PdfColor kPdfMuted{0.42, 0.44, 0.48};
inline constexpr PdfColor kPdfRule{0.78, 0.80, 0.84};
inline constexpr PdfColor kPdfWhite{1, 1, 1};

enum class PdfTextMode {
    Line,       // one line, cut at the end with an ellipsis
    LineMiddle, // one line, cut in the middle (keeps the start of a path and its file name)
    Wrap,       // as many lines as needed up to maxLines, the last one cut at the end
};

enum class PdfAlign { Left, Center, Right };

struct PdfTextStyle {
    double size = 8; // points
    bool bold = false;
    PdfTextMode mode = PdfTextMode::Line;
    PdfAlign align = PdfAlign::Left;
    int maxLines = 1; // Wrap only
};

// What every page carries besides the blocks.
struct PdfPageFrame {
    double width = 595.28; // A4 portrait, points
    double height = 841.89;
    std::string headerLeft, headerRight, footerLeft, footerRight;
    bool headerBackground = false;
    PdfColor headerColor{0.87, 0.91, 0.96};
    bool pageNumbers = true;
};

class PdfCanvas {
public:
    explicit PdfCanvas(const PdfPageFrame& frame);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    // False when pango could not be set up (no font map).
    bool IsReady() const { return m_layout != nullptr; }

    // Starts a pass on page 1. cr null: measuring pass. totalPages is shown in the footers.
    void BeginPass(cairo_t* cr, int totalPages);
    // Ends the last page; gives the number of pages of the pass.
    int EndPass();

    bool Drawing() const { return m_cr != nullptr; }
    cairo_t* Cr() const { return m_cr; }

    // Content area of the page, in points from the page's top left corner.
    double Left() const { return kMargin; }
    double Width() const { return m_frame.width - 2 * kMargin; }
    double Top() const;
    double Bottom() const;
    double Y() const { return m_y; }
    double Remaining() const { return Bottom() - m_y; }
    // The full height a block can ever get on one page.
    double PageContentHeight() const { return Bottom() - Top(); }
    bool PageEmpty() const { return m_y <= Top(); }
    int PageNumber() const { return m_page; }

    void Advance(double height) { m_y += height; }
    void NewPage();
    // A page break asked for by the document: none while the current page is still empty.
    void BreakPage();
    // Space between blocks, left out at the top of a page.
    void BlockGap();
    // Starts a new page when height does not fit below the cursor and the page has content.
    void EnsureRoom(double height);

    double LineHeight(const PdfTextStyle& style);
    // Height of text laid out in width (one line for the Line modes).
    double TextHeight(std::string_view text, double width, const PdfTextStyle& style);
    // Natural width of the text on one line.
    double TextWidth(std::string_view text, const PdfTextStyle& style);
    // Draws text with its top left corner at (x, y) into width; nothing in the measuring pass.
    void DrawText(double x, double y, double width, std::string_view text, const PdfTextStyle& style,
                  PdfColor color);

    void FillRect(double x, double y, double w, double h, PdfColor color);
    void StrokeRect(double x, double y, double w, double h, PdfColor color, double lineWidth);
    void DrawLine(double x1, double y1, double x2, double y2, PdfColor color, double lineWidth);
    void SetColor(PdfColor color);

    static constexpr double kMargin = 36;       // page margin on every side
    static constexpr double kHeaderHeight = 18; // header band
    static constexpr double kFooterHeight = 14; // footer band
    static constexpr double kBandGap = 12;      // between a band and the content

private:
    void StartPage();
    void FinishPage();
    void DrawFrame();
    PangoLayout* Prepare(std::string_view text, double width, const PdfTextStyle& style);

    PdfPageFrame m_frame;
    PangoFontMap* m_fontMap = nullptr;
    PangoContext* m_context = nullptr;
    PangoLayout* m_layout = nullptr;
    PangoFontDescription* m_font = nullptr;
    std::map<int, double> m_lineHeights; // by size in tenths of a point, bold as the sign
    cairo_t* m_cr = nullptr;
    int m_page = 0;
    int m_totalPages = 0;
    double m_y = 0;
};

// The text made safe for pango: bytes that are not valid UTF-8 become U+FFFD, and so do control
// characters (a tab becomes a space).
std::string PdfCleanText(std::string_view text);
// printf into a string in the C locale (a decimal point whatever the program's locale), cleaned.
std::string PdfFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// The i-th colour of the chart palette (it repeats).
PdfColor PdfPaletteColor(size_t index);
// Black or white, whichever reads better on the background.
PdfColor PdfTextOn(PdfColor background);

} // namespace norv
