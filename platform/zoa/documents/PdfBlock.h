// One piece of a PDF document's content (a table, a chart, a page break), kept in memory until
// the document is saved and drawn then, in the order the pieces were added.
#pragma once

namespace norv {

class PdfCanvas;

class PdfBlock {
public:
    virtual ~PdfBlock() = default;
    // Lays the block out from the canvas cursor, starting new pages as it needs them, and draws
    // it when the canvas is drawing. Called once per pass with the same canvas geometry.
    virtual void Render(PdfCanvas& canvas) = 0;
};

} // namespace norv
