/*
 * Writes a duplicate report as one HTML page, line by line from the head to the closing tags,
 * stopping at the first failed write. ExportSetList decides which tables follow the summary: the
 * categories if there are any, the set table if sets are shown, and one file table per set in the
 * full mode. The set table and the file tables walk the same chosen sets and are tied together by
 * the set id, used as link target and anchor name. The members m_path, m_text and m_text2 are
 * scratch buffers shared by the methods, so their contents last only until the next use.
 */
#include "exporters/ZOA_DupExporterHtml.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_HtmlText.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_ClsCategory.h"

#include <cinttypes>

namespace {

// The class names have to match those in the markup written below, such as summary, dir, er, bar,
// org and caption. The width of div.bar is only a default, since each bar sets its own in a style
// attribute.
constexpr const char* kHtmlStyleRules[] = {
    "body { margin: 0; padding: 0; background-color: #FFFFFF; font-family: verdana, arial; font-size: "
    "0.75em; }",
    "a { color: #305070; font-weight: bold;}",
    "div.caption { width: 800px; font-size: 1.1em; font-weight: bold; margin-top: 30px; margin-bottom: "
    "20px;}",
    "table.summary { width: 360px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.summary td { padding: 2px 20px; text-align: left;}",
    "table.dir { width: 980px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.dir th { padding: 10px 0px 10px 12px; color: #203040; background: #d0e0f0; text-align: left;}",
    "table.dir td { padding: 2px 0px 2px 12px; color: #202020; text-align: left; }",
    "tr.er td { background: #f8f8f8; }",
    "tr.fr td { padding-top: 12px; }",
    "tr.lr td { padding-bottom: 12px; }",
    "tr.selected { background: #ffffa0;}",
    "div.bar { width: 10px; height: 12px; border: 1px solid #80A0C0; background: #C8D8E8; }",
    "div.org { width: 10px; height: 10px; border: 1px solid #80A0C0; background: #C8D8E8; }",
    "div.header { border-bottom: 1px solid #c0c0c0; background: #f0f0f0; padding: 10px; }",
};

// The opening tag shared by the category, set and file tables; each writer must close it with its
// own "</table>".
constexpr const char* kHtmlDirTable =
    "<table class='dir' border=0 margin=0 padding=0 cellpadding=0 cellspacing=0>";

// The even rows of a table (counting from 0) are shaded.
const char* htmlRowClass(uint32_t row) {
    // The result starts with a blank because it is put directly after "<tr" in the row formats.
    return row % 2 == 0 ? " class='er'" : "";
}

// space x 100 / reference, truncated; 0 for a reference of 0.
int64_t htmlBarWidth(uint64_t space, uint64_t reference) {
    // A reference of 0 arises when there is no largest set to measure against; the bar then has no
    // width.
    if (reference == 0) return 0;
    // The product is taken in 128 bits because space * 100 could pass the 64-bit range for very
    // large values. A space of 300 against a reference of 1200 gives 25, which the rows use as a
    // width in pixels, so the reference itself draws a bar of 100.
    return static_cast<int64_t>(static_cast<unsigned __int128>(space) * 100 / reference);
}

} // namespace

ZOA_DupExporterHtml::ZOA_DupExporterHtml(ZOA_DupReporter* owner) : ZOA_DupLineExporter(owner) {}

int ZOA_DupExporterHtml::ExportReport(ZOA_DupReport* report) {
    // Has to come before ExportSetList, whose headline, empty check and loops depend on the
    // counters set here.
    InitSetLimit(report);
    return ExportHeader(report) && ExportSummary(report) && ExportSetList(report) && ExportFooter();
}

int ZOA_DupExporterHtml::ExportHeader(ZOA_DupReport* report) {
    return WriteHtmlHead(report->GetReportTitle(), kHtmlStyleRules);
}

int ZOA_DupExporterHtml::ExportSummary(ZOA_DupReport* report) {
    if (!WriteStringEx("<div class='caption'>%s</div>", norv::HtmlEscape(report->GetReportTitle()).c_str()) ||
        !WriteString("<table class='summary' border=0 margin=0 padding=0 cellpadding=0 cellspacing=0>"))
        return 0;
    bool first = true;
    for (const ZOA_Field* field = report->GetResults()->GetHead(); field; field = field->GetNext()) {
        // Skipped before first is cleared, so an object field at the head of the list does not use
        // up the top padding meant for the first visible row.
        if (field->IsObject()) continue;
        const char* style = first ? " style='padding-top: 10px;'" : "";
        first = false;
        m_text.clear();
        norv::AppendHtmlEscaped(m_text, field->GetName());
        // The name and the value need separate buffers, because both texts must be alive when the
        // row is formatted.
        m_text2.clear();
        norv::AppendHtmlEscaped(m_text2, field->GetValue()
                                             ? std::string_view(field->GetValue(), field->GetValueLength())
                                             : std::string_view());
        if (!WriteStringEx("<tr><td%s>%s</td><td%s>%s</td></tr>", style, m_text.c_str(), style,
                           m_text2.c_str()))
            return 0;
    }
    // The filter row is always the last one of the table, so it carries the bottom padding that
    // the first row has at the top.
    return WriteStringEx("<tr><td style='padding-bottom: 10px;'>File Filter</td><td style='padding-bottom: "
                         "10px;'>%s</td></tr>",
                         IsFilterActive() ? "<b>Active</b>" : "Inactive") &&
           WriteString("</table>");
}

int ZOA_DupExporterHtml::ExportSetList(ZOA_DupReport* report) {
    if (!ExportCategories()) return 0;
    // With no sets to show, the headline and the table are left out and the page goes on to its
    // footer; this is not a failure.
    if (GetShownSets() == 0) return 1;
    if (!ExportSetTable(report)) return 0;
    return GetOwner()->GetReportMode() == ZOA_REPORT_MODE_FULL ? ExportFileTables(report) : 1;
}

int ZOA_DupExporterHtml::ExportCategories() {
    Categories categories;
    // A missing category section is a success with nothing written.
    if (!ChooseCategories(&categories)) return 1;
    if (!WriteStringEx("<div class='caption'>%s</div>", norv::HtmlEscape(categories.title).c_str()) ||
        !WriteString(kHtmlDirTable) ||
        !WriteString("<tr><th>Category</th><th width='92px'>Files</th><th width='90px'>Space</th><th "
                     "width='94px'>Space (%)</th><th width='110px'></th></tr>"))
        return 0;
    uint32_t row = 0;
    for (const tagZOA_CLS_CATEGORY* category : categories.chosen) {
        char size[ZOA_MAX_NAME], share[ZOA_MAX_NAME];
        // Kept as a number because it serves twice: formatted as text for the share column and cut
        // to whole pixels for the bar, so 37.9 percent draws 37 pixels.
        const double percent = GetCategoryShare(category);
        ZOA_FormatSize(category->space, size, sizeof size);
        ZOA_FormatPercent(percent, share, sizeof share);
        if (!WriteStringEx(
                "<tr%s><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td><div class='bar' style='width: "
                "%" PRId64 "px;'></div></td></tr>",
                htmlRowClass(row++), norv::HtmlEscape(category->name ? category->name : "").c_str(),
                FormatFileCount(category->fileCount).c_str(), size, share, static_cast<int64_t>(percent)))
            return 0;
    }
    return WriteString("</table>");
}

const std::string& ZOA_DupExporterHtml::ShortEscapedPath(ZOA_DupReport* report, const ZOA_DupFile* file,
                                                         size_t maxChars) {
    char shortName[ZOA_MAX_NAME];
    BuildFullPath(report, file, &m_path);
    // The path is shortened before it is escaped. The other way round, the cut could fall inside
    // an entity such as &amp; and maxChars would count markup instead of visible characters.
    ZOA_BuildShortName(m_path.c_str(), maxChars, shortName, sizeof shortName);
    m_text.clear();
    norv::AppendHtmlEscaped(m_text, shortName);
    // The reference is to m_text, so the next call replaces the text; callers write it out before
    // asking for another path.
    return m_text;
}

int ZOA_DupExporterHtml::ExportSetTable(ZOA_DupReport* report) {
    // The headline is made of fixed words and a number, so it needs no escaping.
    if (!WriteStringEx("<div class='caption'>%s</div>", BuildSetHeadline().c_str()) ||
        !WriteString(kHtmlDirTable) ||
        !WriteString("<tr><th>Original File</th><th width='80px'>Duplicates</th><th width='100px'>Disk "
                     "Space</th><th width='110px'></th></tr>"))
        return 0;
    // The bars are measured against the largest set that can appear. With the filter on that is
    // the owner's largest filtered space, since the head of the list may itself be filtered out.
    uint64_t reference = GetOwner()->GetMaxFilteredSpace();
    if (!IsFilterActive()) {
        ZOA_DupSet* head = nullptr;
        // The list runs from the largest set down, so without a filter its head is the reference;
        // an empty list gives 0.
        reference = report->GetSetList()->GetHeadItem(&head) && head ? head->GetDiskSpace() : 0;
    }
    const bool full = GetOwner()->GetReportMode() == ZOA_REPORT_MODE_FULL;
    uint32_t row = 0;
    // Progress is not reported here, because in the full mode ExportFileTables walks the same sets
    // again and reports it then.
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t) {
        char space[ZOA_MAX_NAME];
        ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
        const std::string& path = ShortEscapedPath(report, GetOriginal(set), 72);
        const int64_t width = htmlBarWidth(set->GetDiskSpace(), reference);
        // Only the full mode writes the file tables that hold the anchors, so only there does the
        // path become a link.
        if (full)
            return WriteStringEx("<tr%s><td><a href='#%" PRIu32 "'>%s</a></td><td>%" PRIu32
                                 "</td><td>%s</td><td><div class='bar' style='width: %" PRId64
                                 "px;'></div></td></tr>",
                                 htmlRowClass(row++), set->GetSetId(), path.c_str(), set->GetFileCount(),
                                 space, width) != 0;
        return WriteStringEx("<tr%s><td>%s</td><td>%" PRIu32
                             "</td><td>%s</td><td><div class='bar' style='width: "
                             "%" PRId64 "px;'></div></td></tr>",
                             htmlRowClass(row++), path.c_str(), set->GetFileCount(), space, width) != 0;
    });
    return done && WriteString("</table>");
}

int ZOA_DupExporterHtml::ExportFileTables(ZOA_DupReport* report) {
    // The same counters and filter as in ExportSetTable select the same sets, so each link written
    // there finds its anchor here.
    return ForEachChosenSet(report, true, [&](const ZOA_DupSet* set, uint32_t) {
        const ZOA_DupFile* original = GetOriginal(set);
        if (!WriteStringEx("<div class='caption'><a name='%" PRIu32 "'>%s</a></div>", set->GetSetId(),
                           ShortEscapedPath(report, original, 60).c_str()) ||
            !WriteString(kHtmlDirTable) ||
            !WriteString("<tr><th width='10px'></th><th>File Name</th><th width='80px'>Size</th><th "
                         "width='160px'>Last Modified</th></tr>"))
            return false;
        char size[ZOA_MAX_NAME];
        // The size belongs to the set and is the same for its files, so it is formatted once
        // before the loop.
        ZOA_FormatSize(set->GetFileSize(), size, sizeof size);
        uint32_t row = 0;
        for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
            const ZOA_DupFile* file = item.GetData();
            char date[ZOA_MAX_NAME], time[ZOA_MAX_NAME];
            FormatFileDate(file, date, sizeof date, time, sizeof time);
            // The date delimiter is a setting: it is escaped like any other text.
            m_text2 = norv::HtmlEscape(date);
            // The original is recognised by comparing pointers, which also works when GetOriginal
            // fell back to the first file of the list.
            if (!WriteStringEx("<tr%s><td>%s</td><td>%s</td><td>%s</td><td>%s %s</td></tr>",
                               htmlRowClass(row++), file == original ? "<div class='org'></div>" : "",
                               ShortEscapedPath(report, file, 80).c_str(), size, m_text2.c_str(), time))
                return false;
        }
        return WriteString("</table>") != 0;
    });
}

int ZOA_DupExporterHtml::ExportFooter() {
    return WriteString("</center>") && WriteString("</body>") && WriteString("</html>");
}
