/*
 * Binds the cairo functions the PDF classes call at run time, by name, into one table of function
 * pointers. The table is built on the first call of LoadCairo and then shared: the inline Cairo()
 * in the header goes through LoadCairo again and dereferences the same pointer, so a caller has to
 * see a non-null result from LoadCairo before using Cairo().
 */
#include "zoa/documents/PdfLibrary.h"

#include "zoa/core/SharedLibrary.h"

namespace norv {

// The function static is initialised once, even when several threads arrive together, and a null
// result is kept as well: after a failed load, later calls return null without trying again.
const CairoApi* LoadCairo() {
    // The library opened is pangocairo although the names are cairo's. It depends on cairo, and a
    // symbol lookup through a handle also searches the libraries that one depends on.
    static const CairoApi* const loaded = LoadSharedApi<CairoApi>(
        "libpangocairo-1.0.so.0", "the PDF libraries", [](void* handle, CairoApi& api) {
            // The chain stops at the first function that cannot be bound and makes the whole load
            // fail. A function added to CairoApi needs its own line here, otherwise its pointer
            // stays null in a table that counts as loaded.
            return BindSymbol(handle, "cairo_arc", &api.cairo_arc) &&
                   BindSymbol(handle, "cairo_clip", &api.cairo_clip) &&
                   BindSymbol(handle, "cairo_close_path", &api.cairo_close_path) &&
                   BindSymbol(handle, "cairo_create", &api.cairo_create) &&
                   BindSymbol(handle, "cairo_destroy", &api.cairo_destroy) &&
                   BindSymbol(handle, "cairo_fill", &api.cairo_fill) &&
                   BindSymbol(handle, "cairo_fill_preserve", &api.cairo_fill_preserve) &&
                   BindSymbol(handle, "cairo_font_options_create", &api.cairo_font_options_create) &&
                   BindSymbol(handle, "cairo_font_options_destroy", &api.cairo_font_options_destroy) &&
                   BindSymbol(handle, "cairo_font_options_set_hint_metrics",
                              &api.cairo_font_options_set_hint_metrics) &&
                   BindSymbol(handle, "cairo_font_options_set_hint_style",
                              &api.cairo_font_options_set_hint_style) &&
                   BindSymbol(handle, "cairo_line_to", &api.cairo_line_to) &&
                   BindSymbol(handle, "cairo_move_to", &api.cairo_move_to) &&
                   BindSymbol(handle, "cairo_new_path", &api.cairo_new_path) &&
                   BindSymbol(handle, "cairo_new_sub_path", &api.cairo_new_sub_path) &&
                   BindSymbol(handle, "cairo_pdf_surface_create_for_stream",
                              &api.cairo_pdf_surface_create_for_stream) &&
                   BindSymbol(handle, "cairo_pdf_surface_set_metadata",
                              &api.cairo_pdf_surface_set_metadata) &&
                   BindSymbol(handle, "cairo_rectangle", &api.cairo_rectangle) &&
                   BindSymbol(handle, "cairo_restore", &api.cairo_restore) &&
                   BindSymbol(handle, "cairo_save", &api.cairo_save) &&
                   BindSymbol(handle, "cairo_set_line_join", &api.cairo_set_line_join) &&
                   BindSymbol(handle, "cairo_set_line_width", &api.cairo_set_line_width) &&
                   BindSymbol(handle, "cairo_set_source_rgb", &api.cairo_set_source_rgb) &&
                   BindSymbol(handle, "cairo_set_source_rgba", &api.cairo_set_source_rgba) &&
                   BindSymbol(handle, "cairo_show_page", &api.cairo_show_page) &&
                   BindSymbol(handle, "cairo_status", &api.cairo_status) &&
                   BindSymbol(handle, "cairo_stroke", &api.cairo_stroke) &&
                   BindSymbol(handle, "cairo_surface_destroy", &api.cairo_surface_destroy) &&
                   BindSymbol(handle, "cairo_surface_finish", &api.cairo_surface_finish) &&
                   BindSymbol(handle, "cairo_surface_status", &api.cairo_surface_status);
        });
    return loaded;
}

} // namespace norv
