// A table of a PDF document: an optional title, a heading row and data rows.
//
//   ZOA_PdfTable table(document, "Hosts", 1);
//   table.OpenHeader(18);                 // heading row height in points
//   table.AddColumn(0, "Host Name");      // width 0: a share of the width left over
//   table.AddColumn(100, "Disk Space");
//   table.CloseHeader();
//   table.OpenRow(); table.AddDataText(name); table.AddDataProgress(68, 42.5); table.CloseRow();
//   table.Close();                        // the table now takes its place in the document
//
// Widths are points. Columns of width 0 share what the fixed columns leave of the page width
// (each at least 60 pt; fixed columns shrink in proportion when the page is too narrow, and so
// does a table whose fixed widths alone exceed the page).
//
// The flag chooses how long texts show. Flag 1 (lists such as duplicate sets or hosts): one line
// per row with alternating shading; a text that does not fit is cut in the middle with an
// ellipsis, which keeps the start of a path and its file name. Flag 0 (property tables, file
// lists): texts wrap onto further lines, breaking between words or, for a long path, anywhere,
// up to 12 lines per cell.
//
// A table breaks across pages between rows and repeats its heading row at the top of each new
// page; its title, heading and first row always stay together. A progress cell draws a bar of the
// given width (at most the column's) filled to the percentage (clamped to 0..100) with the figure
// on it. Missing cells at the end of a row stay empty.
//
// Calls out of order (a row before the heading is closed, a cell outside a row, more cells than
// columns, anything after Close) return 0 and change nothing. Close closes a row still open.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <cstdint>
#include <memory>
#include <string>

class ZOA_PdfDocument;
namespace norv {
class PdfTableBlock;
}

inline constexpr uint32_t ZOA_PDF_CELL_TEXT = 0;
inline constexpr uint32_t ZOA_PDF_CELL_PROGRESS = 1;

// One cell of a table row.
struct tagZOA_PDF_TABLE_DATA {
    uint32_t kind = ZOA_PDF_CELL_TEXT;
    std::string text;    // valid UTF-8 (cleaned when added)
    double percent = 0;  // progress cells: 0..100
    double barWidth = 0; // progress cells: points
};

class ZOA_PdfTable : public ZOA_Object {
public:
    static constexpr uint32_t MaxColumns = 64;

    // Valid when document is not null; the document must outlive the table's Close.
    ZOA_PdfTable(ZOA_PdfDocument* document, const char* title, int flag);
    ~ZOA_PdfTable() override;

    int OpenHeader(uint32_t height);
    int AddColumn(uint32_t width, const char* title);
    int CloseHeader();

    int OpenRow();
    int AddDataText(const char* text);
    // A cell formatted like printf in the C locale (never pass outside text as the format).
    int AddDataString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int AddDataProgress(uint32_t width, double percent);
    int CloseRow();

    // Hands the table to the document; 0 when the heading was never closed or on a second Close.
    int Close();

    uint32_t GetColumnCount() const { return m_columnCount; }
    uint32_t GetRowCount() const { return m_rowCount; }

private:
    enum class State { New, Header, Ready, Row, Closed };

    int AddCell(tagZOA_PDF_TABLE_DATA cell);

    ZOA_PdfDocument* m_document = nullptr;
    std::unique_ptr<norv::PdfTableBlock> m_block;
    State m_state = State::New;
    uint32_t m_columnCount = 0;
    uint32_t m_rowCount = 0;
};
