// A PDF document of report pages: header and footer texts on every page, then tables and charts
// one after another, flowing over as many pages as they need.
//
// Use: set the page texts, Init, add content (ZOA_PdfTable, ZOA_PdfPieChart, ZOA_PdfLineChart,
// AddPage), Save. Tables and charts take their place when they are closed, in that order. The
// whole document stays in memory: nothing touches the disk before Save, and Save writes a
// temporary file beside the target and renames it over the target only when the document is
// complete, so a failed Save leaves no file behind and an existing file untouched. Save may be
// called again (to another path, or after more content was added).
//
// Layout: A4 pages, kind 0 portrait and kind 1 landscape, 36 pt margins. The header shows the left
// text in bold and the right text at the right edge above a rule (on a coloured band when
// ShowHeaderBackground is on); the footer shows the left text, "Page N of M" in the middle (unless
// ShowPageNumbers(0)) and the right text. Blocks are separated by 16 pt; a block that does not fit
// below the previous one starts on a new page, and only tables break across pages. AddPage starts
// a new page unless the current one is still empty, so a break before the first content or two
// breaks in a row never leave a blank page. Widths given to tables and charts are in points.
//
// Text is real text (fonts embedded, searchable and copyable), drawn with pango through
// fontconfig, so any script with an installed font shows (Latin, Cyrillic, Arabic through DejaVu
// Sans; CJK through a fallback font). Bytes that are not valid UTF-8 and control characters show
// as U+FFFD.
//
// Errors: Save gives errno codes (EINVAL for a document that was not initialised or a bad path,
// EISDIR for a directory target, the failing call's errno for I/O) or ZOA_ERR_FILE_IO when cairo
// fails, and logs the cause at level 5.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/documents/ZOA_PdfPage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace norv {
class PdfBlock;
}

inline constexpr uint32_t ZOA_PDF_PORTRAIT = 0;
inline constexpr uint32_t ZOA_PDF_LANDSCAPE = 1;

class ZOA_PdfDocument : public ZOA_Object {
public:
    static constexpr size_t TextCapacity = 260; // page texts, terminator included

    ZOA_PdfDocument();
    ~ZOA_PdfDocument() override;

    // Page texts; longer texts are cut at a whole character.
    void SetHeaderLeft(const char* text);
    void SetHeaderRight(const char* text);
    void SetFooterLeft(const char* text);
    void SetFooterRight(const char* text);
    const char* GetHeaderLeft() const { return m_headerLeft; }
    const char* GetHeaderRight() const { return m_headerRight; }
    const char* GetFooterLeft() const { return m_footerLeft; }
    const char* GetFooterRight() const { return m_footerRight; }

    // A coloured band behind the header texts (off by default); colour components 0..1.
    void ShowHeaderBackground(int show) { m_showHeaderBackground = show ? 1 : 0; }
    int GetShowHeaderBackground() const { return m_showHeaderBackground; }
    void SetHeaderBackground(float red, float green, float blue);
    void GetHeaderBackground(float* red, float* green, float* blue) const;
    // "Page N of M" in the footer (on by default).
    void ShowPageNumbers(int show) { m_showPageNumbers = show ? 1 : 0; }
    int GetShowPageNumbers() const { return m_showPageNumbers; }

    // Page orientation (kind 0 portrait, 1 landscape) and the document's title, author and
    // keywords (null reads as empty). 0 for another kind. May be called again to change them.
    int Init(uint32_t kind, const char* title, const char* author, const char* keywords);
    int IsInitialized() const { return m_initialized; }
    uint32_t GetKind() const { return m_kind; }
    const char* GetTitle() const { return m_title.c_str(); }
    const char* GetAuthor() const { return m_author.c_str(); }
    const char* GetKeywords() const { return m_keywords.c_str(); }

    // Content after this starts on a new page. The page out-parameter (may be null) receives the
    // page object, owned by the document.
    int AddPage();
    int AddPage(ZOA_PdfPage** page);

    // Writes the document to path; 1 on success, else 0 with the code in *error (may be null).
    int Save(const char* path, uint32_t* error = nullptr);
    // Pages written by the last successful Save, 0 before.
    uint32_t GetPageCount() const { return m_pageCount; }

    // Appends a closed table or chart (ZOA_PdfTable, ZOA_PdfPieChart and ZOA_PdfLineChart call it).
    int AddBlock(std::unique_ptr<norv::PdfBlock> block);
    size_t GetBlockCount() const { return m_blocks.size(); }

private:
    uint32_t WriteTo(int fd);

    char m_headerLeft[TextCapacity] = {};
    char m_headerRight[TextCapacity] = {};
    char m_footerLeft[TextCapacity] = {};
    char m_footerRight[TextCapacity] = {};
    int m_showHeaderBackground = 0;
    float m_headerBackground[3] = {0.87f, 0.91f, 0.96f};
    int m_showPageNumbers = 1;
    int m_initialized = 0;
    uint32_t m_kind = ZOA_PDF_PORTRAIT;
    std::string m_title, m_author, m_keywords;
    std::vector<std::unique_ptr<norv::PdfBlock>> m_blocks;
    uint32_t m_pageCount = 0;
};
