/*
 * Builds a duplicate report as a PDF document in memory and saves it at the end. DoExport sets the
 * header and footer texts, starts the document and passes it to the summary and the set list,
 * which add pie charts and tables to it. PdfExpTable wraps the table calls so that each failed
 * step is logged with the name of the step it belongs to. The category part may fail without
 * ending the export, while a failure in the summary or the set tables ends it before Save is
 * reached.
 */
#include "exporters/ZOA_DupExporterPdf.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/documents/ZOA_PdfPieChart.h"
#include "zoa/documents/ZOA_PdfTable.h"
#include "zoa/text/Percent.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_ClsCategory.h"

#include <cinttypes>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char* kPdfExpKeywords = "Duplicate Files, Duplicate Files Finder, Duplicate Files Cleaner";
constexpr uint32_t kPdfExpHeadingHeight = 18;
// The width of the bars in the "Size (%)" columns; it has to stay below the 80 those columns are
// given.
constexpr uint32_t kPdfExpBarWidth = 68;

struct PdfExpColumn {
    uint32_t width;
    const char* title;
};

// One table's calls, each failure reported once with the step's prefix ("Class::Method: ").
class PdfExpTable {
public:
    PdfExpTable(ZOA_PdfDocument* document, const char* title, int flag, const char* prefix)
        : m_table(document, title, flag), m_prefix(prefix) {}

    // The heading; headerPrefix is what the open-header message starts with.
    bool Open(std::initializer_list<PdfExpColumn> columns, const char* headerPrefix) {
        // This message has its own prefix because ExportSummary passes an empty one for it, while
        // its other messages carry the method name.
        if (!m_table.OpenHeader(kPdfExpHeadingHeight))
            return Fail(headerPrefix, "Cannot open PDF table header.");
        bool added = true;
        // The call stands before "&& added" so that AddColumn runs for each column even after one
        // has failed. The header is then closed only if all were added.
        for (const PdfExpColumn& column : columns)
            added = m_table.AddColumn(column.width, column.title) && added;
        if (!added || !m_table.CloseHeader()) return Fail(m_prefix, "Cannot close PDF table header.");
        return true;
    }
    bool Open(std::initializer_list<PdfExpColumn> columns) { return Open(columns, m_prefix); }

    // A row whose cells fill adds; a failed cell fails the row.
    template <class Cells> bool Row(Cells&& fill) {
        if (!m_table.OpenRow()) return Fail(m_prefix, "Cannot open PDF table row.");
        // A failing cell leaves the row unclosed and is logged with the same message as a failing
        // CloseRow, so that message covers both cases.
        if (!fill(m_table) || !m_table.CloseRow()) return Fail(m_prefix, "Cannot close PDF table row.");
        return true;
    }

    bool Close() { return m_table.Close() ? true : Fail(m_prefix, "Cannot close PDF table."); }

private:
    // Logs and gives false, so that a failing step can be written as one return statement.
    static bool Fail(const char* prefix, const char* what) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s%s", prefix, what);
        return false;
    }

    ZOA_PdfTable m_table;
    // Only the pointer is kept, so the prefix must outlive the table; the callers pass string
    // literals.
    const char* m_prefix;
};

// Returns a string of its own, so two sizes can be used in one expression without sharing a
// buffer.
std::string PdfExpSize(uint64_t bytes) {
    char text[ZOA_MAX_NAME];
    ZOA_FormatSize(bytes, text, sizeof text);
    return text;
}

} // namespace

ZOA_DupExporterPdf::ZOA_DupExporterPdf(ZOA_DupReporter* owner) : ZOA_DupExporter(owner) {}

ZOA_DupExporterPdf::~ZOA_DupExporterPdf() = default;

int ZOA_DupExporterPdf::DoExport(ZOA_DupReport* report, const char* path) {
    if (!report || !path) return 0;
    ZOA_PdfDocument document;
    // Needed before ExportSetList, which reads the number of sets shown and builds its headline
    // from it.
    InitSetLimit(report);
    char today[ZOA_MAX_NAME];
    ZOA_GetDateStringEx(today, sizeof today, "-");
    char generator[ZOA_MAX_NAME];
    std::snprintf(generator, sizeof generator, "%s v%s", GetProductDisplayName(), ZOA_DUP_EXPORT_VERSION);
    document.SetHeaderLeft(report->GetReportTitle());
    document.SetHeaderRight(today);
    document.SetFooterLeft(generator);
    document.SetFooterRight(GetProductUrl());
    if (!document.Init(ZOA_PDF_PORTRAIT, report->GetReportTitle(), GetProductDisplayName(),
                       kPdfExpKeywords)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterPdf::DoExport: Cannot init PDF document.");
        // Both the log and the owner are told: the log names the step, and the owner receives the
        // reason for this path.
        return Failed(path, "cannot start the PDF document");
    }
    // Both parts only add to the document. When one fails or a stop is asked for during the set
    // loops, the method returns here and Save is not called.
    if (!ExportSummary(report, &document) || !ExportSetList(report, &document)) return 0;
    uint32_t error = 0;
    // Save is the only step given the path. Its error code goes on to the owner, so the reason for
    // the failure is kept with the path.
    if (!document.Save(path, &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterPdf::DoExport: Cannot save PDF document - %s", path);
        return Failed(path, error);
    }
    return 1;
}

int ZOA_DupExporterPdf::ExportSummary(ZOA_DupReport* report, ZOA_PdfDocument* document) {
    PdfExpTable table(document, report->GetReportTitle(), 0, "ZOA_DupExporterPdf::ExportSummary: ");
    if (!table.Open({{140, "Property"}, {160, "Value"}}, "")) return 0;
    for (const ZOA_Field* field = report->GetResults()->GetHead(); field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        // Copied with its stored length to get a null-terminated text for AddDataText; a missing
        // value becomes an empty cell, so the row still has both columns.
        const std::string value =
            field->GetValue() ? std::string(field->GetValue(), field->GetValueLength()) : "";
        if (!table.Row([&](ZOA_PdfTable& t) {
                return t.AddDataText(field->GetName()) && t.AddDataText(value.c_str());
            }))
            return 0;
    }
    const char* filter = IsFilterActive() ? "On" : "Off";
    if (!table.Row([&](ZOA_PdfTable& t) { return t.AddDataText("File Filter") && t.AddDataText(filter); }))
        return 0;
    // Close has to succeed too, or the table counts as failed even though its rows were added.
    return table.Close() ? 1 : 0;
}

int ZOA_DupExporterPdf::ExportSetList(ZOA_DupReport* report, ZOA_PdfDocument* document) {
    // A failed category part does not stop the set tables.
    ExportCategories(report, document);
    // Without sets to show the document ends after the summary and any categories, and the export
    // still succeeds.
    if (GetShownSets() == 0) return 1;
    if (!ExportSetTable(report, document)) return 0;
    return GetOwner()->GetReportMode() == ZOA_REPORT_MODE_FULL ? ExportFileTables(report, document) : 1;
}

int ZOA_DupExporterPdf::ExportSetTable(ZOA_DupReport* report, ZOA_PdfDocument* document) {
    PdfExpTable table(document, BuildSetHeadlineShort().c_str(), 1, "ZOA_DupExporterPdf::ExportSetList: ");
    if (!table.Open({{0, "Original File"}, {80, "Duplicates"}, {80, "Size"}, {80, "Size (%)"}})) return 0;
    uint64_t reference = 0;
    if (IsFilterActive()) {
        // The percentages are relative to the largest set that can be shown. With the filter on
        // the head of the list may be left out, so the owner supplies the largest filtered space.
        reference = GetOwner()->GetMaxFilteredSpace();
    } else {
        ZOA_DupSet* first = nullptr;
        // Without a filter the head is the largest set, as the list runs from the largest down,
        // and its row shows 100 percent. For an empty list the reference stays 0.
        if (report->GetSetList()->GetHeadItem(&first) && first) reference = first->GetDiskSpace();
    }
    std::string path;
    // Progress is left to ExportFileTables, which visits the same sets again in the full mode;
    // reporting in both loops would make it run twice.
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t) {
        BuildFullPath(report, GetOriginal(set), &path);
        const std::string space = PdfExpSize(set->GetDiskSpace());
        return table.Row([&](ZOA_PdfTable& t) {
            // The cells must follow the order of the columns opened above: path, number of files,
            // size and bar.
            return t.AddDataText(path.c_str()) && t.AddDataString("%" PRIu32, set->GetFileCount()) &&
                   t.AddDataText(space.c_str()) &&
                   t.AddDataProgress(kPdfExpBarWidth, norv::PercentOf(set->GetDiskSpace(), reference));
        });
    });
    return done && table.Close() ? 1 : 0;
}

int ZOA_DupExporterPdf::ExportFileTables(ZOA_DupReport* report, ZOA_PdfDocument* document) {
    // The path and the text buffers are declared outside the loop so that they are used again for
    // each set and file.
    std::string path;
    char title[ZOA_MAX_NAME];
    char date[ZOA_MAX_NAME];
    char time[ZOA_MAX_NAME];
    return ForEachChosenSet(
               report, true,
               [&](const ZOA_DupSet* set, uint32_t) {
                   // Formatted once per set, because duplicates have the same size and each row
                   // repeats it.
                   const std::string size = PdfExpSize(set->GetFileSize());
                   std::snprintf(title, sizeof title, "%" PRIu32 " Duplicate Files, %s Disk Space",
                                 set->GetFileCount(), PdfExpSize(set->GetDiskSpace()).c_str());
                   // Each set gets a table of its own, opened and closed within one visit. A false
                   // from any step makes ForEachChosenSet stop, so no further sets are added.
                   PdfExpTable table(document, title, 0, "ZOA_DupExporterPdf::ExportSetList: ");
                   if (!table.Open({{18, ""}, {0, "File Name"}, {80, "Size"}, {116, "Last Modified"}}))
                       return false;
                   const ZOA_DupFile* original = GetOriginal(set);
                   for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
                       const ZOA_DupFile* file = item.GetData();
                       BuildFullPath(report, file, &path);
                       FormatFileDate(file, date, sizeof date, time, sizeof time);
                       const bool ok = table.Row([&](ZOA_PdfTable& t) {
                           // The narrow first column marks the original with "O". Pointers are
                           // compared, so the mark also appears when GetOriginal took the first
                           // file because none was set as original.
                           return t.AddDataText(file == original ? "O" : "") && t.AddDataText(path.c_str()) &&
                                  t.AddDataText(size.c_str()) && t.AddDataString("%s %s", date, time);
                       });
                       if (!ok) return false;
                   }
                   return table.Close();
               })
               ? 1
               : 0;
}

int ZOA_DupExporterPdf::ExportCategories(ZOA_DupReport* report, ZOA_PdfDocument* document) {
    (void)report;
    std::vector<tagZOA_CLS_CATEGORY*> categories;
    try {
        // Takes the unsorted list, since AddPieChart and ExportSelectedCategories each sort it for
        // their own purpose. No categories means success with nothing added.
        if (!CollectCategories(&categories)) return 1;
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterPdf::ExportCategories: Cannot alloc category list");
        return 0;
    }
    const uint32_t count = static_cast<uint32_t>(categories.size());
    // Both charts sort the same array in place: the first leaves it ordered by space, the second
    // by number of files. The page is added only after both have succeeded, ahead of the tables
    // that follow.
    if (!AddPieChart(document, categories.data(), count, ZOA_PDF_MEASURE_BYTES) ||
        !AddPieChart(document, categories.data(), count, ZOA_PDF_MEASURE_COUNT) || !document->AddPage())
        return 0;
    // The category table is written only while the filter is active; otherwise the charts are the
    // whole section.
    return IsFilterActive() ? ExportSelectedCategories(document, categories.data(), count) : 1;
}

int ZOA_DupExporterPdf::AddPieChart(ZOA_PdfDocument* document, tagZOA_CLS_CATEGORY** categories,
                                    uint32_t count, uint32_t measure) {
    const bool bytes = measure == ZOA_PDF_MEASURE_BYTES;
    // The categories are ordered by the measure the chart shows before FillExpCats chooses from
    // them, so the choice is made from the order that fits the slices.
    if (bytes)
        ZOA_SortCategories(categories, count, ZOA_CAT_SORT_SPACE);
    else if (count > 1)
        ZOA_SortCategories(categories, count, ZOA_CAT_SORT_FILES);
    ZOA_List<tagZOA_CLS_CATEGORY*> chosen;
    char listTitle[ZOA_MAX_NAME];
    // listTitle is only there to receive the owner's title; the chart's own title is built below
    // from the measure and the category mode.
    GetOwner()->FillExpCats(categories, count, &chosen, listTitle, sizeof listTitle, 1);
    char title[ZOA_MAX_NAME];
    std::snprintf(title, sizeof title, "%s Per %s", bytes ? "Duplicate Disk Space" : "Duplicate Files",
                  GetOwner()->GetCatModeDescription());
    ZOA_PdfPieChart chart(document, title, measure, 0, 0);
    for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : chosen) {
        const tagZOA_CLS_CATEGORY* category = item.GetData();
        if (!category) continue;
        const double value =
            bytes ? static_cast<double>(category->space) : static_cast<double>(category->fileCount);
        // Categories with a value of 0 get no slice: one with files but no disk space is left out
        // of the space chart and still appears in the file chart.
        if (value != 0 && !chart.AddValue(category->name ? category->name : "", value, 0.0)) return 0;
    }
    return chart.Close();
}

int ZOA_DupExporterPdf::ExportSelectedCategories(ZOA_PdfDocument* document, tagZOA_CLS_CATEGORY** categories,
                                                 uint32_t count) {
    // Sorted again because the file count chart has just left the array ordered by number of
    // files.
    ZOA_SortCategories(categories, count, ZOA_CAT_SORT_SPACE);
    ZOA_List<tagZOA_CLS_CATEGORY*> chosen;
    char title[ZOA_MAX_NAME];
    GetOwner()->FillExpCats(categories, count, &chosen, title, sizeof title, 0);
    PdfExpTable table(document, title, 0, "ZOA_DupExporterPdf::ExportSelectedCategories: ");
    if (!table.Open({{0, "Category"}, {80, "Files"}, {80, "Size"}, {80, "Size (%)"}})) return 0;
    for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : chosen) {
        const tagZOA_CLS_CATEGORY* category = item.GetData();
        if (!category) continue;
        const std::string space = PdfExpSize(category->space);
        const bool ok = table.Row([&](ZOA_PdfTable& t) {
            return t.AddDataText(category->name ? category->name : "") &&
                   t.AddDataString("%" PRIu32, category->fileCount) && t.AddDataText(space.c_str()) &&
                   t.AddDataProgress(kPdfExpBarWidth, GetCategoryShare(category));
        });
        if (!ok) return 0;
    }
    return table.Close() ? 1 : 0;
}
