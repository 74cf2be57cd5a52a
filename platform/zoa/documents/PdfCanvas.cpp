/*
 * Lays out text and draws it, with lines, rectangles and the page frame, through pango and cairo
 * functions loaded at run time. A pass runs from BeginPass to EndPass, which returns the page
 * count that a later pass can be given as its total. The drawing methods do nothing unless
 * Drawing() holds, while page changes and the cursor go on regardless, so a measuring pass and a
 * drawing pass break pages at the same places. All text goes through Prepare, which sets up one
 * shared font description and one shared layout; a canvas therefore must not be used by two
 * threads at once.
 */
#include "zoa/documents/PdfCanvas.h"

#include "zoa/core/SharedLibrary.h"
#include "zoa/documents/PdfLibrary.h"

#include "zoa/text/CLocaleScope.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace norv {

namespace {

constexpr const char* kPdfFontFamily = "DejaVu Sans,Sans";
constexpr char kPdfReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The pango and glib functions of the canvas, from the PDF libraries (PdfLibrary.h).
struct PangoApi {
    // The types come from the library headers through decltype, so a pointer cannot drift from the
    // real signature. Each function added here also needs its BindSymbol line in LoadPango, or it
    // stays null and crashes at its first call.
    decltype(&::g_object_unref) g_object_unref = nullptr;
    decltype(&::pango_cairo_context_set_font_options) pango_cairo_context_set_font_options = nullptr;
    decltype(&::pango_cairo_context_set_resolution) pango_cairo_context_set_resolution = nullptr;
    decltype(&::pango_cairo_font_map_new) pango_cairo_font_map_new = nullptr;
    decltype(&::pango_cairo_show_layout) pango_cairo_show_layout = nullptr;
    decltype(&::pango_context_set_round_glyph_positions) pango_context_set_round_glyph_positions = nullptr;
    decltype(&::pango_font_description_free) pango_font_description_free = nullptr;
    decltype(&::pango_font_description_from_string) pango_font_description_from_string = nullptr;
    decltype(&::pango_font_description_set_absolute_size) pango_font_description_set_absolute_size = nullptr;
    decltype(&::pango_font_description_set_weight) pango_font_description_set_weight = nullptr;
    decltype(&::pango_font_map_create_context) pango_font_map_create_context = nullptr;
    decltype(&::pango_layout_get_size) pango_layout_get_size = nullptr;
    decltype(&::pango_layout_new) pango_layout_new = nullptr;
    decltype(&::pango_layout_set_alignment) pango_layout_set_alignment = nullptr;
    decltype(&::pango_layout_set_ellipsize) pango_layout_set_ellipsize = nullptr;
    decltype(&::pango_layout_set_font_description) pango_layout_set_font_description = nullptr;
    decltype(&::pango_layout_set_height) pango_layout_set_height = nullptr;
    decltype(&::pango_layout_set_single_paragraph_mode) pango_layout_set_single_paragraph_mode = nullptr;
    decltype(&::pango_layout_set_text) pango_layout_set_text = nullptr;
    decltype(&::pango_layout_set_width) pango_layout_set_width = nullptr;
    decltype(&::pango_layout_set_wrap) pango_layout_set_wrap = nullptr;
};

const PangoApi* LoadPango() {
    // Initialised once, even with several threads arriving together. The result is kept for the
    // life of the process, a failed load included: it is not tried again. The && chain makes one
    // missing symbol fail the whole binding.
    static const PangoApi* const loaded = LoadSharedApi<PangoApi>(
        "libpangocairo-1.0.so.0", "the PDF libraries", [](void* handle, PangoApi& api) {
            return BindSymbol(handle, "g_object_unref", &api.g_object_unref) &&
                   BindSymbol(handle, "pango_cairo_context_set_font_options",
                              &api.pango_cairo_context_set_font_options) &&
                   BindSymbol(handle, "pango_cairo_context_set_resolution",
                              &api.pango_cairo_context_set_resolution) &&
                   BindSymbol(handle, "pango_cairo_font_map_new", &api.pango_cairo_font_map_new) &&
                   BindSymbol(handle, "pango_cairo_show_layout", &api.pango_cairo_show_layout) &&
                   BindSymbol(handle, "pango_context_set_round_glyph_positions",
                              &api.pango_context_set_round_glyph_positions) &&
                   BindSymbol(handle, "pango_font_description_free", &api.pango_font_description_free) &&
                   BindSymbol(handle, "pango_font_description_from_string",
                              &api.pango_font_description_from_string) &&
                   BindSymbol(handle, "pango_font_description_set_absolute_size",
                              &api.pango_font_description_set_absolute_size) &&
                   BindSymbol(handle, "pango_font_description_set_weight",
                              &api.pango_font_description_set_weight) &&
                   BindSymbol(handle, "pango_font_map_create_context", &api.pango_font_map_create_context) &&
                   BindSymbol(handle, "pango_layout_get_size", &api.pango_layout_get_size) &&
                   BindSymbol(handle, "pango_layout_new", &api.pango_layout_new) &&
                   BindSymbol(handle, "pango_layout_set_alignment", &api.pango_layout_set_alignment) &&
                   BindSymbol(handle, "pango_layout_set_ellipsize", &api.pango_layout_set_ellipsize) &&
                   BindSymbol(handle, "pango_layout_set_font_description",
                              &api.pango_layout_set_font_description) &&
                   BindSymbol(handle, "pango_layout_set_height", &api.pango_layout_set_height) &&
                   BindSymbol(handle, "pango_layout_set_single_paragraph_mode",
                              &api.pango_layout_set_single_paragraph_mode) &&
                   BindSymbol(handle, "pango_layout_set_text", &api.pango_layout_set_text) &&
                   BindSymbol(handle, "pango_layout_set_width", &api.pango_layout_set_width) &&
                   BindSymbol(handle, "pango_layout_set_wrap", &api.pango_layout_set_wrap);
        });
    return loaded;
}

// Only once LoadPango succeeded (a ready canvas).
const PangoApi& Pango() {
    // Dereferenced without a check. The constructor tests LoadPango before its first use, and the
    // destructor gets here only for objects that were made through pango.
    return *LoadPango();
}

} // namespace

// Turns any bytes into text that can be handed to pango: valid UTF-8 without control characters.
// Nothing is dropped silently, since each bad byte or control character leaves a visible
// replacement mark.
std::string PdfCleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8SequenceLength(text, i);
        // Length 0 means that no valid sequence starts here. Only one byte is skipped, so a good
        // character right after a broken one is still found.
        if (n == 0) {
            out += kPdfReplacement;
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F are encoded as C2 80 to C2 9F. The no-break space, C2 A0, is just past
        // that range and is kept.
        bool c1Control = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // Tab is the one control character that becomes a space. A line feed gets the replacement
        // mark like the others, so it does not break a line.
        if (c == '\t')
            out += ' ';
        else if ((n == 1 && (c < 0x20 || c == 0x7F)) || c1Control)
            out += kPdfReplacement;
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

// Formats into a small stack buffer first and goes to the heap only for longer text. The locale
// scope lives until the return, so both vsnprintf calls run under it. A null format or a
// formatting error gives an empty string.
std::string PdfFormatV(const char* format, va_list args) {
    if (!format) return std::string();
    CLocaleScope cLocale;
    va_list copy;
    // vsnprintf uses up the list it is given, so the first try works on a copy and args stays
    // fresh for the second.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the terminator: 255 characters still fit into small, while 256 need the heap
    // buffer of 257 bytes.
    if (static_cast<size_t>(n) < sizeof small) return PdfCleanText(std::string_view(small, n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return PdfCleanText(std::string_view(big.data(), static_cast<size_t>(n)));
}

PdfColor PdfPaletteColor(size_t index) {
    static constexpr PdfColor kPalette[] = {
        {0.27, 0.51, 0.71}, {0.99, 0.55, 0.23}, {0.30, 0.69, 0.29}, {0.86, 0.24, 0.22},
        {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.74, 0.74, 0.13},
        {0.09, 0.75, 0.81}, {0.12, 0.30, 0.52}, {0.98, 0.75, 0.45}, {0.55, 0.82, 0.52},
    };
    // The index wraps round, so any series number gets a color: with twelve entries, index 12 has
    // the same one as index 0.
    return kPalette[index % (sizeof kPalette / sizeof kPalette[0])];
}

PdfColor PdfTextOn(PdfColor background) {
    // The weights follow the eye, which sees green as brightest and blue as darkest. The first
    // palette color (0.27, 0.51, 0.71) comes to about 0.46 and gets white text; (0.98, 0.75, 0.45)
    // comes to about 0.78 and gets dark ink.
    double luminance = 0.299 * background.r + 0.587 * background.g + 0.114 * background.b;
    return luminance < 0.55 ? kPdfWhite : kPdfInk;
}

PdfCanvas::PdfCanvas(const PdfPageFrame& frame) : m_frame(frame) {
    // Cleaned once here, because DrawFrame uses these texts on each page and DrawText passes its
    // bytes on to pango as they are.
    m_frame.headerLeft = PdfCleanText(m_frame.headerLeft);
    m_frame.headerRight = PdfCleanText(m_frame.headerRight);
    m_frame.footerLeft = PdfCleanText(m_frame.footerLeft);
    m_frame.footerRight = PdfCleanText(m_frame.footerRight);
    // Without the libraries the canvas stays not ready and the document is not written.
    if (!LoadPango() || !LoadCairo()) return;
    // A font map of our own: no state shared with other threads or other documents.
    m_fontMap = Pango().pango_cairo_font_map_new();
    if (!m_fontMap) return;
    m_context = Pango().pango_font_map_create_context(m_fontMap);
    if (!m_context) return;
    // Fixed metrics: vector output needs no hinting, and both passes must measure alike.
    cairo_font_options_t* options = norv::Cairo().cairo_font_options_create();
    norv::Cairo().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    norv::Cairo().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    Pango().pango_cairo_context_set_font_options(m_context, options);
    norv::Cairo().cairo_font_options_destroy(options);
    // At 72 dots per inch one unit is one point, the unit of a PDF page, so font sizes and
    // coordinates share a scale.
    Pango().pango_cairo_context_set_resolution(m_context, 72);
    Pango().pango_context_set_round_glyph_positions(m_context, FALSE);
    m_font = Pango().pango_font_description_from_string(kPdfFontFamily);
    if (!m_font) return;
    // The layout is made last, after each checked step before it has succeeded, so a canvas that
    // has one also has its font map, context and font.
    m_layout = Pango().pango_layout_new(m_context);
}

PdfCanvas::~PdfCanvas() {
    // Releases in the reverse order of creation. The checks cover a constructor that returned
    // early and left the later objects unmade.
    if (m_layout) Pango().g_object_unref(m_layout);
    if (m_font) Pango().pango_font_description_free(m_font);
    if (m_context) Pango().g_object_unref(m_context);
    if (m_fontMap) Pango().g_object_unref(m_fontMap);
}

double PdfCanvas::Top() const {
    return kMargin + kHeaderHeight + kBandGap;
}

double PdfCanvas::Bottom() const {
    return m_frame.height - kMargin - kFooterHeight - kBandGap;
}

void PdfCanvas::BeginPass(cairo_t* cr, int totalPages) {
    // The context and the total must be set before StartPage, which draws the frame of page 1 at
    // once, footer included.
    m_cr = cr;
    m_totalPages = totalPages;
    m_page = 0;
    StartPage();
}

int PdfCanvas::EndPass() {
    // The last page is finished while m_cr is still set, since FinishPage needs it to emit the
    // page. The count is at least 1 because BeginPass has already started a page.
    FinishPage();
    int pages = m_page;
    m_cr = nullptr;
    return pages;
}

void PdfCanvas::StartPage() {
    ++m_page;
    // Content starts below the header band again. The frame is drawn before any content, so
    // content that overlaps it would lie on top.
    m_y = Top();
    if (Drawing()) DrawFrame();
}

void PdfCanvas::FinishPage() {
    if (Drawing()) norv::Cairo().cairo_show_page(m_cr);
}

void PdfCanvas::NewPage() {
    FinishPage();
    StartPage();
}

void PdfCanvas::BreakPage() {
    // A break on a page that is still empty does nothing, so a page break right after an automatic
    // one leaves no blank page.
    if (!PageEmpty()) NewPage();
}

void PdfCanvas::BlockGap() {
    // The gap only separates blocks on the same page; the first block of a page starts right at
    // the top.
    if (!PageEmpty()) Advance(16);
}

void PdfCanvas::EnsureRoom(double height) {
    // A block higher than a whole page stays on an empty page: a new one would offer no more room
    // and only leave a blank page behind.
    if (height > Remaining() && !PageEmpty()) NewPage();
}

void PdfCanvas::DrawFrame() {
    const double left = Left(), width = Width();
    const PdfTextStyle headerLeftStyle{9, true, PdfTextMode::Line, PdfAlign::Left, 1};
    const PdfTextStyle headerRightStyle{9, false, PdfTextMode::Line, PdfAlign::Right, 1};
    PdfColor headerInk = kPdfInk;
    if (m_frame.headerBackground) {
        FillRect(left, kMargin, width, kHeaderHeight, m_frame.headerColor);
        headerInk = PdfTextOn(m_frame.headerColor);
    }
    // The right text keeps what it needs (a date); the left one gets the rest.
    double pad = m_frame.headerBackground ? 5 : 0;
    // The right text is capped at 45 percent so that a long one cannot crowd out the left. With a
    // width of 500, no background and a right text of 300, the right side gets 225 and the left
    // 500 - 225 - 12 = 263.
    double rightWidth = std::min(TextWidth(m_frame.headerRight, headerRightStyle), width * 0.45);
    double textY = kMargin + (kHeaderHeight - LineHeight(headerLeftStyle)) / 2;
    DrawText(left + pad, textY, width - rightWidth - 12 - pad, m_frame.headerLeft, headerLeftStyle,
             headerInk);
    DrawText(left + width - rightWidth - pad, textY, rightWidth, m_frame.headerRight, headerRightStyle,
             headerInk);
    DrawLine(left, kMargin + kHeaderHeight, left + width, kMargin + kHeaderHeight, kPdfMuted, 0.8);

    const double footerTop = m_frame.height - kMargin - kFooterHeight;
    DrawLine(left, footerTop, left + width, footerTop, kPdfRule, 0.6);
    const PdfTextStyle footerStyle{7.5, false, PdfTextMode::Line, PdfAlign::Left, 1};
    double footerY = footerTop + 4;
    std::string pageText;
    if (m_frame.pageNumbers)
        pageText = "Page " + std::to_string(m_page) + " of " + std::to_string(std::max(m_totalPages, m_page));
    // The 24 units leave 12 of space on either side of the page number. The total in its text is
    // never below the current page, so with a total of 0 page 3 reads "Page 3 of 3".
    double middle = pageText.empty() ? 0 : TextWidth(pageText, footerStyle) + 24;
    // Equal sides keep the page number in the middle whatever the footer texts are. With a width
    // of 500 and a number text of 56, middle is 80 and each side 210; without page numbers the two
    // texts get half the width each.
    double side = (width - middle) / 2;
    DrawText(left, footerY, side, m_frame.footerLeft, footerStyle, kPdfMuted);
    PdfTextStyle centerStyle = footerStyle;
    centerStyle.align = PdfAlign::Center;
    if (!pageText.empty()) DrawText(left + side, footerY, middle, pageText, centerStyle, kPdfMuted);
    PdfTextStyle rightStyle = footerStyle;
    rightStyle.align = PdfAlign::Right;
    DrawText(left + side + middle, footerY, side, m_frame.footerRight, rightStyle, kPdfMuted);
}

// Returns the shared layout, which is valid for this text only until the next Prepare, so a caller
// measures or draws before asking for another. Width, ellipsis and height are set on both branches
// because settings left over from the previous text would otherwise still apply. A width of 0 or
// less means unlimited.
PangoLayout* PdfCanvas::Prepare(std::string_view text, double width, const PdfTextStyle& style) {
    // Pango counts in units of 1/1024, so size 9 becomes 9216.
    Pango().pango_font_description_set_absolute_size(m_font, style.size * PANGO_SCALE);
    Pango().pango_font_description_set_weight(m_font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    Pango().pango_layout_set_font_description(m_layout, m_font);
    // More than a cell or a line can ever show only slows pango down; cut at a whole character.
    size_t length = Utf8PrefixLength(text.data(), text.size(), 1u << 16);
    Pango().pango_layout_set_text(m_layout, text.data(), static_cast<int>(length));
    bool oneLine = style.mode != PdfTextMode::Wrap;
    Pango().pango_layout_set_single_paragraph_mode(m_layout, oneLine);
    if (width > 0) {
        Pango().pango_layout_set_width(m_layout, static_cast<int>(width * PANGO_SCALE));
        Pango().pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        Pango().pango_layout_set_ellipsize(
            m_layout, style.mode == PdfTextMode::LineMiddle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        // A negative height is a number of lines to pango, a positive one would be a distance. In
        // Wrap mode maxLines 3 gives -3, and text beyond the third line ends in an ellipsis; 0 or
        // less is raised to one line.
        Pango().pango_layout_set_height(m_layout, oneLine ? -1 : -std::max(1, style.maxLines));
    } else {
        Pango().pango_layout_set_width(m_layout, -1);
        Pango().pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_NONE);
        Pango().pango_layout_set_height(m_layout, -1);
    }
    PangoAlignment alignment = style.align == PdfAlign::Center  ? PANGO_ALIGN_CENTER
                               : style.align == PdfAlign::Right ? PANGO_ALIGN_RIGHT
                                                                : PANGO_ALIGN_LEFT;
    Pango().pango_layout_set_alignment(m_layout, alignment);
    return m_layout;
}

double PdfCanvas::LineHeight(const PdfTextStyle& style) {
    // Sizes are told apart to a tenth of a unit, and the sign carries the weight: 9 bold is -90,
    // 7.5 regular is 75. Alignment and mode are not in the key because they do not change the
    // height of one line.
    int key = static_cast<int>(std::lround(style.size * 10)) * (style.bold ? -1 : 1);
    auto found = m_lineHeights.find(key);
    if (found != m_lineHeights.end()) return found->second;
    PdfTextStyle one = style;
    one.mode = PdfTextMode::Line;
    int height = 0;
    Pango().pango_layout_get_size(Prepare("Ag", 0, one), nullptr, &height);
    double result = static_cast<double>(height) / PANGO_SCALE;
    m_lineHeights.emplace(key, result);
    return result;
}

double PdfCanvas::TextHeight(std::string_view text, double width, const PdfTextStyle& style) {
    // Empty text still has the height of one line, so an empty cell does not collapse. The
    // one-line modes are answered from the cache without laying out the text.
    if (style.mode != PdfTextMode::Wrap || text.empty()) return LineHeight(style);
    int height = 0;
    Pango().pango_layout_get_size(Prepare(text, width, style), nullptr, &height);
    return std::max(LineHeight(style), static_cast<double>(height) / PANGO_SCALE);
}

double PdfCanvas::TextWidth(std::string_view text, const PdfTextStyle& style) {
    if (text.empty()) return 0;
    PdfTextStyle one = style;
    // Measures the natural width on a single line, whatever mode the style asks for: width 0 in
    // the next call turns off both wrapping and the ellipsis.
    one.mode = PdfTextMode::Line;
    int width = 0;
    Pango().pango_layout_get_size(Prepare(text, 0, one), &width, nullptr);
    return static_cast<double>(width) / PANGO_SCALE;
}

void PdfCanvas::DrawText(double x, double y, double width, std::string_view text, const PdfTextStyle& style,
                         PdfColor color) {
    // Leaving before Prepare spares the measuring pass the layout work. The width test matters
    // too: Prepare takes 0 or less as unlimited, so text for a column squeezed to nothing would
    // run across its neighbours.
    if (!Drawing() || text.empty() || width <= 1) return;
    PangoLayout* layout = Prepare(text, width, style);
    norv::Cairo().cairo_save(m_cr);
    SetColor(color);
    // The point given is the top left corner of the layout, not the baseline of the text.
    norv::Cairo().cairo_move_to(m_cr, x, y);
    Pango().pango_cairo_show_layout(m_cr, layout);
    norv::Cairo().cairo_restore(m_cr);
}

void PdfCanvas::SetColor(PdfColor color) {
    if (Drawing()) norv::Cairo().cairo_set_source_rgb(m_cr, color.r, color.g, color.b);
}

void PdfCanvas::FillRect(double x, double y, double w, double h, PdfColor color) {
    // Nothing is drawn for an empty or negative size. Cairo itself would accept a negative width
    // and fill to the left of x.
    if (!Drawing() || w <= 0 || h <= 0) return;
    SetColor(color);
    norv::Cairo().cairo_rectangle(m_cr, x, y, w, h);
    // Filling also clears the path, so the next shape does not include this rectangle.
    norv::Cairo().cairo_fill(m_cr);
}

void PdfCanvas::StrokeRect(double x, double y, double w, double h, PdfColor color, double lineWidth) {
    if (!Drawing()) return;
    SetColor(color);
    // The line is centred on the edge: with a width of 0.8, 0.4 lies outside the rectangle and 0.4
    // inside. The width stays set in the context, so each stroking method sets its own.
    norv::Cairo().cairo_set_line_width(m_cr, lineWidth);
    norv::Cairo().cairo_rectangle(m_cr, x, y, w, h);
    norv::Cairo().cairo_stroke(m_cr);
}

void PdfCanvas::DrawLine(double x1, double y1, double x2, double y2, PdfColor color, double lineWidth) {
    if (!Drawing()) return;
    SetColor(color);
    norv::Cairo().cairo_set_line_width(m_cr, lineWidth);
    norv::Cairo().cairo_move_to(m_cr, x1, y1);
    norv::Cairo().cairo_line_to(m_cr, x2, y2);
    norv::Cairo().cairo_stroke(m_cr);
}

} // namespace norv
