/*
 * Exports the file categories held in a hash table as HTML, text, CSV, XML, PDF or an Excel
 * workbook. ExportCategories checks its arguments, gathers the table's entries into one array,
 * sorts and shortens it, and hands over to the writer for the format. The writers take the title
 * and rows from members, so they depend on that preparation having run. The rows are pointers to
 * the table's own entries, so the table must stay unchanged while an export runs. Failures pass
 * through Fail, which keeps the error code and returns the 0 that the caller sees.
 */
#include "zum/classify/ZOA_CatExporter.h"

#include "zoa/core/ZOA_NameHashTable.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/documents/XlsxWorkbook.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/documents/ZOA_PdfTable.h"
#include "zoa/sinks/FileExportSink.h"
#include "zoa/text/ZOA_CsvText.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_HtmlText.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/text/ZOA_XmlText.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_Config.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace {

// The format codes accepted by ExportCategories; a number in the gaps, such as 3 or 7, is refused
// there. The first four are built as lines of text, while PDF and Excel have writers of their own.
constexpr uint32_t kHtml = 0, kText = 1, kCsv = 2, kXml = 5, kPdf = 6, kExcel = 9;

// Used where a person reads the size (HTML, text, PDF); CSV, XML and Excel get the plain byte
// count instead.
std::string Size(uint64_t bytes) {
    char text[ZOA_MAX_NAME] = {};
    ZOA_FormatSize(bytes, text, sizeof text);
    return text;
}

// The largest 64-bit value has 20 digits, so 32 bytes always hold the number and its terminator.
std::string Number(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    return text;
}

const char* NameOf(const tagZOA_CLS_CATEGORY* c) {
    return c->name ? c->name : "";
}

// "2024/03/05 09:05:00", the moment of the export.
std::string Now() {
    char date[ZOA_SHORT_TEXT] = {}, time[ZOA_SHORT_TEXT] = {};
    ZOA_GetDateString(date, sizeof date);
    ZOA_GetTimeString(time, sizeof time);
    return std::string(date) + " " + time;
}

// A text cell padded with blanks to width bytes (names may be longer; they are not cut).
std::string Pad(const std::string& text, size_t width, bool right) {
    // Returning early also keeps the unsigned subtraction below from wrapping. "Files" padded to
    // 12 on the right-aligned side gets 7 blanks in front.
    if (text.size() >= width) return text;
    const std::string blanks(width - text.size(), ' ');
    return right ? blanks + text : text + blanks;
}

} // namespace

// files and space are the totals printed with the export, and space is also the base of every
// percentage. A maxCategories of 0 means no limit.
ZOA_CatExporter::ZOA_CatExporter(ZUM_Config* config, ZUM_ConfigUser* userConfig, uint32_t sortMode,
                                 uint32_t maxCategories, uint32_t files, uint64_t space)
    : m_config(config), m_userConfig(userConfig), m_sortMode(sortMode), m_maxCategories(maxCategories),
      m_files(files), m_space(space) {
    m_valid = 1;
}

// Percentage of the total given to the constructor, not of the exported rows, so the shares of a
// shortened list can add up to less than 100. A zero total gives 0 instead of a division by zero.
// Converting to double first keeps the fraction: 256 of 1024 bytes gives 25.0.
double ZOA_CatExporter::GetShare(const tagZOA_CLS_CATEGORY* category) const {
    if (!category || !category->space || !m_space) return 0.0;
    return double(category->space) / double(m_space) * 100.0;
}

// Returns 0 so that callers can write "return Fail(...)". A code of 0 is replaced by the general
// file error, so a failure without a code of its own still has one to report.
int ZOA_CatExporter::Fail(const char* path, uint32_t code) {
    m_error = code ? code : ZOA_ERR_FILE_IO;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_CatExporter::ExportCategories: Cannot write file %s (ERR:%" PRIu32 ")",
               path ? path : "", m_error);
    return 0;
}

int ZOA_CatExporter::ExportCategories(ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, const char* title,
                                      uint32_t format, const char* path) {
    m_error = 0;
    if (!table || !path || !*path) return Fail(path, EINVAL);
    if (format != kHtml && format != kText && format != kCsv && format != kXml && format != kPdf &&
        format != kExcel)
        return Fail(path, EINVAL);
    m_title = title ? title : "";
    // Drops the pointers of an earlier export, which may belong to another table.
    m_rows.clear();
    for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b) {
        const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b);
        for (auto* i = bucket ? bucket->GetHead() : nullptr; i; i = i->GetNext())
            if (i->GetData()) m_rows.push_back(i->GetData());
    }
    // A table without entries counts as a failure, and no file is created for it.
    if (m_rows.empty()) return Fail(path, EINVAL);
    // Sorting has to come before the cut, so that the limit keeps the first categories in the
    // chosen order and not whichever the buckets gave first. With 100 categories and a limit of
    // 10, the first 10 remain, while the file and space totals stay those of the constructor.
    ZOA_SortCategories(m_rows.data(), uint32_t(m_rows.size()), m_sortMode);
    if (m_maxCategories && m_rows.size() > m_maxCategories) m_rows.resize(m_maxCategories);
    if (format == kPdf) return WritePdf(path);
    if (format == kExcel) return WriteExcel(path);
    return WriteLines(format, path);
}

// Builds the whole output in memory, so nothing here can fail on file access. Names and title are
// escaped for the markup formats.
void ZOA_CatExporter::BuildLines(uint32_t format, std::vector<std::string>* lines) const {
    const std::string when = Now();
    const std::string totals = Number(m_files) + (m_files == 1 ? " File, " : " Files, ") + Size(m_space);
    auto share = [this](const tagZOA_CLS_CATEGORY* c) { return norv::FormatFixed(GetShare(c), 2); };
    switch (format) {
    case kHtml: {
        const std::string title = norv::HtmlEscape(m_title);
        lines->push_back("<!DOCTYPE html>");
        lines->push_back("<html><head><meta charset=\"utf-8\"><title>" + title + "</title>");
        lines->push_back("<style>body{font-family:sans-serif}table{border-collapse:collapse}"
                         "th,td{border:1px solid #bbb;padding:3px 8px}td.n{text-align:right}</style>");
        lines->push_back("</head><body>");
        lines->push_back("<h1>" + title + "</h1>");
        lines->push_back("<p>" + norv::HtmlEscape(totals) + " &mdash; " + when + "</p>");
        lines->push_back(
            "<table><tr><th>Category</th><th>Files</th><th>Disk Space</th><th>Percent</th></tr>");
        for (const tagZOA_CLS_CATEGORY* c : m_rows)
            lines->push_back("<tr><td>" + norv::HtmlEscape(NameOf(c)) + "</td><td class=\"n\">" +
                             Number(c->fileCount) + "</td><td class=\"n\">" + Size(c->space) +
                             "</td><td class=\"n\">" + share(c) + " %</td></tr>");
        lines->push_back("</table></body></html>");
        break;
    }
    case kText: {
        lines->push_back(m_title);
        lines->push_back(std::string(m_title.size(), '='));
        lines->push_back(totals + " (" + when + ")");
        lines->push_back("");
        // The widths 40, 12, 16 and 12 must match those of the rows below, or the columns no
        // longer line up.
        lines->push_back(Pad("Category", 40, false) + Pad("Files", 12, true) + Pad("Disk Space", 16, true) +
                         Pad("Percent", 12, true));
        for (const tagZOA_CLS_CATEGORY* c : m_rows)
            lines->push_back(Pad(NameOf(c), 40, false) + Pad(Number(c->fileCount), 12, true) +
                             Pad(Size(c->space), 16, true) + Pad(share(c) + " %", 12, true));
        break;
    }
    case kCsv: {
        lines->push_back("Category,Files,Disk Space,Percent");
        for (const tagZOA_CLS_CATEGORY* c : m_rows) {
            std::string line;
            // Only the name goes through the CSV helper, since it may contain the delimiter; the
            // other fields are formatted numbers.
            norv::AppendCsvField(line, NameOf(c), ',');
            line += "," + Number(c->fileCount) + "," + Number(c->space) + "," + share(c);
            lines->push_back(line);
        }
        break;
    }
    case kXml: {
        lines->push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        lines->push_back("<categories title='" + norv::XmlEscape(m_title) + "' date='" + when + "' files='" +
                         Number(m_files) + "' size='" + Number(m_space) + "'>");
        for (const tagZOA_CLS_CATEGORY* c : m_rows)
            lines->push_back("\t<category files='" + Number(c->fileCount) + "' size='" + Number(c->space) +
                             "' percent='" + share(c) + "'>" + norv::XmlEscape(NameOf(c)) + "</category>");
        lines->push_back("</categories>");
        break;
    }
    }
}

int ZOA_CatExporter::WriteLines(uint32_t format, const char* path) {
    std::vector<std::string> lines;
    BuildLines(format, &lines);
    uint32_t error = 0;
    std::unique_ptr<norv::FileExportSink> sink = norv::FileExportSink::Open(path, false, &error);
    if (!sink) return Fail(path, error);
    for (const std::string& line : lines)
        if (!sink->WriteLine(line.c_str())) break;
    // A failed line merely ends the loop above; the outcome is decided here, and the sink's error
    // is what gets reported.
    if (!sink->Finish()) return Fail(path, sink->GetError());
    return 1;
}

int ZOA_CatExporter::WritePdf(const char* path) {
    ZOA_PdfDocument document;
    // Without a product configuration the family name is looked up for product type 0.
    const char* family = ZUM_GetFamilyNameEx(m_config ? m_config->GetProductType() : 0);
    document.SetHeaderLeft(m_title.c_str());
    document.SetHeaderRight(Now().c_str());
    document.SetFooterLeft(family);
    if (!document.Init(0, m_title.c_str(), family, "file categories")) return Fail(path, ZOA_ERR_FILE_IO);
    // Counts the rows left after the limit, while files and space are the full totals.
    const std::string caption = Number(uint64_t(m_rows.size())) +
                                (m_rows.size() == 1 ? " File Category" : " File Categories") + " - " +
                                Number(m_files) + (m_files == 1 ? " File, " : " Files, ") + Size(m_space);
    ZOA_PdfTable table(&document, caption.c_str(), 1);
    table.OpenHeader(18);
    table.AddColumn(0, "Category");
    table.AddColumn(70, "Files");
    table.AddColumn(90, "Disk Space");
    table.AddColumn(110, "Percent");
    table.CloseHeader();
    for (const tagZOA_CLS_CATEGORY* c : m_rows) {
        // Cells carry no column number, so they must be added in the order of the columns declared
        // above.
        table.OpenRow();
        table.AddDataText(NameOf(c));
        table.AddDataString("%" PRIu32, c->fileCount);
        table.AddDataText(Size(c->space).c_str());
        table.AddDataProgress(100, GetShare(c));
        table.CloseRow();
    }
    if (!table.Close()) return Fail(path, ZOA_ERR_FILE_IO);
    uint32_t error = 0;
    // The path is first used for output here, so a failure while building the document leaves any
    // existing file alone.
    if (!document.Save(path, &error)) return Fail(path, error);
    return 1;
}

int ZOA_CatExporter::WriteExcel(const char* path) {
    norv::XlsxWorkbook book;
    uint32_t error = 0;
    // Unlike the PDF, the workbook is tied to its path from the start, so later failures call
    // Discard before reporting.
    if (!book.Create(path, &error)) return Fail(path, error);
    const char* family = ZUM_GetFamilyNameEx(m_config ? m_config->GetProductType() : 0);
    book.SetProperties(m_title.c_str(), "File Categories", family, nullptr, nullptr);
    lxw_worksheet* sheet = book.AddWorksheet("File Categories");
    if (!sheet) {
        book.Discard();
        return Fail(path, ZOA_ERR_FILE_IO);
    }
    // Formats belong to the workbook in libxlsxwriter and are not freed here.
    lxw_format* bold = workbook_add_format(book.Get());
    format_set_bold(bold);
    lxw_format* percent = workbook_add_format(book.Get());
    // The share is already scaled to 100, so a plain number format is used; Excel's "0.00%" would
    // multiply again and show 25 as 2500.00%.
    format_set_num_format(percent, "0.00");
    worksheet_set_column(sheet, 0, 0, 40, nullptr);
    worksheet_set_column(sheet, 1, 3, 14, nullptr);
    // The chain stops at the first failed cell, and ok then keeps the headings and rows from being
    // written.
    bool ok = norv::XlsxWorkbook::WriteText(sheet, 0, 0, m_title.c_str(), bold) &&
              norv::XlsxWorkbook::WriteText(sheet, 1, 0, "Files", nullptr) &&
              norv::XlsxWorkbook::WriteNumber(sheet, 1, 1, double(m_files), nullptr) &&
              norv::XlsxWorkbook::WriteText(sheet, 2, 0, "Disk Space", nullptr) &&
              norv::XlsxWorkbook::WriteNumber(sheet, 2, 1, double(m_space), nullptr);
    const char* headings[] = {"Category", "Files", "Disk Space", "Percent"};
    for (uint16_t col = 0; ok && col < 4; ++col)
        ok = norv::XlsxWorkbook::WriteText(sheet, 4, col, headings[col], bold);
    // Rows count from 0: title in 0, totals in 1 and 2, an empty row 3, headings in 4, so the data
    // starts at 5.
    uint32_t row = 5;
    for (const tagZOA_CLS_CATEGORY* c : m_rows) {
        if (!ok) break;
        ok = norv::XlsxWorkbook::WriteText(sheet, row, 0, NameOf(c), nullptr) &&
             norv::XlsxWorkbook::WriteNumber(sheet, row, 1, double(c->fileCount), nullptr) &&
             norv::XlsxWorkbook::WriteNumber(sheet, row, 2, double(c->space), nullptr) &&
             norv::XlsxWorkbook::WriteNumber(sheet, row, 3, GetShare(c), percent);
        ++row;
    }
    if (!ok) {
        book.Discard();
        return Fail(path, ZOA_ERR_FILE_IO);
    }
    if (!book.Close(&error)) return Fail(path, error);
    return 1;
}
