// Cairo, pango and what they bring (glib, fontconfig, freetype, harfbuzz, X11: about thirty
// libraries) are opened when a PDF is first drawn, not at every start of the program
// (zoa/core/SharedLibrary.h). The PDF classes call cairo through Cairo(); PdfCanvas.cpp binds the
// pango functions it uses from the same libraries (pango's headers stay there).
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

namespace norv {

struct CairoApi {
    decltype(&::cairo_arc) cairo_arc = nullptr;
    decltype(&::cairo_clip) cairo_clip = nullptr;
    decltype(&::cairo_close_path) cairo_close_path = nullptr;
    decltype(&::cairo_create) cairo_create = nullptr;
    decltype(&::cairo_destroy) cairo_destroy = nullptr;
    decltype(&::cairo_fill) cairo_fill = nullptr;
    decltype(&::cairo_fill_preserve) cairo_fill_preserve = nullptr;
    decltype(&::cairo_font_options_create) cairo_font_options_create = nullptr;
    decltype(&::cairo_font_options_destroy) cairo_font_options_destroy = nullptr;
    decltype(&::cairo_font_options_set_hint_metrics) cairo_font_options_set_hint_metrics = nullptr;
    decltype(&::cairo_font_options_set_hint_style) cairo_font_options_set_hint_style = nullptr;
    decltype(&::cairo_line_to) cairo_line_to = nullptr;
    decltype(&::cairo_move_to) cairo_move_to = nullptr;
    decltype(&::cairo_new_path) cairo_new_path = nullptr;
    decltype(&::cairo_new_sub_path) cairo_new_sub_path = nullptr;
    decltype(&::cairo_pdf_surface_create_for_stream) cairo_pdf_surface_create_for_stream = nullptr;
    decltype(&::cairo_pdf_surface_set_metadata) cairo_pdf_surface_set_metadata = nullptr;
    decltype(&::cairo_rectangle) cairo_rectangle = nullptr;
    decltype(&::cairo_restore) cairo_restore = nullptr;
    decltype(&::cairo_save) cairo_save = nullptr;
    decltype(&::cairo_set_line_join) cairo_set_line_join = nullptr;
    decltype(&::cairo_set_line_width) cairo_set_line_width = nullptr;
    decltype(&::cairo_set_source_rgb) cairo_set_source_rgb = nullptr;
    decltype(&::cairo_set_source_rgba) cairo_set_source_rgba = nullptr;
    decltype(&::cairo_show_page) cairo_show_page = nullptr;
    decltype(&::cairo_status) cairo_status = nullptr;
    decltype(&::cairo_stroke) cairo_stroke = nullptr;
    decltype(&::cairo_surface_destroy) cairo_surface_destroy = nullptr;
    decltype(&::cairo_surface_finish) cairo_surface_finish = nullptr;
    decltype(&::cairo_surface_status) cairo_surface_status = nullptr;
};

// Null when the libraries cannot be opened or lack a function (reported).
const CairoApi* LoadCairo();
// Only once LoadCairo succeeded.
inline const CairoApi& Cairo() {
    return *LoadCairo();
}

} // namespace norv
