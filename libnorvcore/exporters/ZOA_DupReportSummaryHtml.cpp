/*
 * Renders the summary's blocks as HTML tables and hands each piece of markup to the inherited line
 * writer. The inherited Init and Close call AddHeader and AddTailer, and the blocks belong between
 * those two calls. A block writes a caption, opens a table with its own CSS class, writes one row
 * per item and closes the table. When a write returns 0 the block stops at once with 0, and the
 * output may then hold a half-written table, so the caller must give the file up.
 */
#include "exporters/ZOA_DupReportSummaryHtml.h"

#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupStats.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_HtmlText.h"

#include <algorithm>
#include <cinttypes>
#include <string>

namespace {

// Neighbouring literals without a comma between them join into one entry, so a dropped comma would
// merge two rules. The class names must match those used in the table, row and div strings below,
// such as hosts, dir, er and bar.
constexpr const char* kSummaryHtmlStyle[] = {
    "body { margin: 0; padding: 0; background-color: #FFFFFF; font-family: verdana, arial; font-size: "
    "0.75em; }",
    "a { color: #305070; font-weight: bold;}",
    "div.caption { width: 800px; font-size: 1.1em; font-weight: bold; margin-top: 30px; margin-bottom: "
    "20px;}",
    "table.summary { width: 400px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.summary td { padding: 2px 20px; text-align: left;}",
    "table.hosts { width: 980px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.hosts th { padding: 10px 10px; color: #203040; background: #d0e0f0; text-align: left;}",
    "table.hosts td { padding: 2px 10px; text-align: left;}",
    "table.reports { width: 980px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.reports th { padding: 10px 10px; color: #203040; background: #d0e0f0; text-align: left;}",
    "table.reports td { padding: 2px 10px; text-align: left;}",
    "table.classes { width: 980px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.classes th { padding: 10px 10px; color: #203040; background: #d0e0f0; text-align: left;}",
    "table.classes td { padding: 2px 10px; text-align: left;}",
    "table.dir { width: 980px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.dir th { padding: 10px 0px 10px 12px; color: #203040; background: #d0e0f0; text-align: left;}",
    "table.dir td { padding: 2px 0px 2px 12px; color: #202020; text-align: left; }",
    "tr.er td { background: #f8f8f8; }",
    "tr.fr td { padding-top: 12px; }",
    "tr.lr td { padding-bottom: 12px; }",
    "tr.selected { background: #ffffa0;}",
    "div.bar { width: 10px; height: 12px; border: 1px solid #80A0C0; background: #C8D8E8;}",
    "div.header { border-bottom: 1px solid #c0c0c0; background: #f0f0f0; padding: 10px; }",
    "div.message { width: 380px; margin-top: 20px; text-align: center; border: 1px solid #c0c0c0; "
    "background: "
    "#f0f0f0; padding: 10px; }",
};

// Shared by the five table tags below, which take it through a %s.
constexpr const char* kTableAttributes = "border=0 margin=0 padding=0 cellpadding=0 cellspacing=0";

// A bar's width in pixels: the percentage cut to its whole part, 0 to 100.
uint32_t htmlBarWidth(double percent) {
    // Both ends are cut off before the cast: -5 gives 0, 0.6 gives 0, 37.9 gives 37 and 130 gives
    // 100, so an oversized share cannot push the bar out of its 120 or 110 pixel column.
    return percent <= 0 ? 0 : percent >= 100 ? 100 : static_cast<uint32_t>(percent);
}

std::string htmlText(std::string_view text) {
    return norv::HtmlEscape(text);
}

} // namespace

ZOA_DupReportSummaryHtml::ZOA_DupReportSummaryHtml(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                                   ZOA_ConfigObj* params, ZOA_VirtualEvent* stopEvent)
    : ZOA_DupReportSummaryLines(config, userConfig, params, stopEvent) {}

int ZOA_DupReportSummaryHtml::AddHtmlHeader(const char* title) {
    return GetLines()->WriteHtmlHead(title, kSummaryHtmlStyle, GetProductUrl(), GetProductName());
}

int ZOA_DupReportSummaryHtml::AddHtmlTailer() {
    // Elements close from the inside out. The chain stops at the first failed write and gives 0,
    // on which Close discards the file.
    return WriteString("</center>") && WriteString("</body>") && WriteString("</html>");
}

// A null title gives an empty caption. The escaped copy is a temporary that lives until
// WriteStringEx returns, which keeps its c_str() valid during the call; the rows below rely on the
// same rule.
int ZOA_DupReportSummaryHtml::AddCaption(const char* title) {
    return WriteStringEx("<div class='caption'>%s</div>", htmlText(title ? title : "").c_str());
}

int ZOA_DupReportSummaryHtml::AddSummary(const char* title, ZOA_ConfigObj* object) {
    if (!AddCaption(title) || !WriteStringEx("<table class='summary' %s>", kTableAttributes)) return 0;
    // A null object leaves a table without rows, which is still closed below.
    for (const ZOA_Field* field = object ? object->GetHead() : nullptr; field; field = field->GetNext()) {
        // Nested objects are left out; only plain fields make rows.
        if (field->IsObject()) continue;
        // Extra padding goes above the first field and below the last. The head test comes first,
        // so a lone field gets only the top padding.
        const char* style = field == object->GetHead() ? " style='padding-top: 10px;'"
                            : !field->GetNext()        ? " style='padding-bottom: 10px;'"
                                                       : "";
        // The view uses the stored length instead of looking for a terminating zero. A field
        // without a value gives an empty cell, and no view is built over a null pointer.
        const std::string_view value = field->GetValue()
                                           ? std::string_view(field->GetValue(), field->GetValueLength())
                                           : std::string_view();
        if (!WriteStringEx("<tr><td%s>%s</td><td%s>%s</td></tr>", style, htmlText(field->GetName()).c_str(),
                           style, htmlText(value).c_str()))
            return 0;
    }
    return WriteString("</table>");
}

// stats must not be null, since its host list is read unchecked. The seven headings pair with the
// seven cells of a row; the last heading is blank because that column holds the bar.
int ZOA_DupReportSummaryHtml::AddHosts(const char* title, ZOA_DupStats* stats) {
    if (!AddCaption(title) || !WriteStringEx("<table class='hosts' %s>", kTableAttributes) ||
        !WriteString("<tr><th>Host Name</th><th>Last Report</th><th>Reports</th><th>Duplicates</th><th "
                     "width=100>Disk Space</th><th width=120>Disk Space (%)</th><th width=120></th></tr>"))
        return 0;
    for (ZOA_ListItem<ZOA_DupStatsHost*>& item : *stats->GetHostList()) {
        const ZOA_DupStatsHost* host = item.GetData();
        // One value feeds both the printed percentage and the bar: a share of 42.5 draws 42
        // pixels.
        const double share = HostShare(host, stats);
        // The percent sign travels as a %c argument, so the format needs no escaped percent. The
        // inline width overrides the 10px that the style sheet gives div.bar.
        if (!WriteStringEx(
                "<tr><td>%s</td><td>%s</td><td>%" PRIu32 "</td><td>%s</td><td>%s</td><td>%s %c</td><td>"
                "<div class='bar' style='width: %" PRIu32 "px;'></div></td></tr>",
                htmlText(host->GetHostName()).c_str(), htmlText(LastReportText(host)).c_str(),
                host->GetReportCount(), CountText(host->GetDupFiles()).c_str(),
                SizeText(host->GetDupSpace()).c_str(), ShareText(share).c_str(), '%', htmlBarWidth(share)))
            return 0;
    }
    return WriteString("</table>");
}

// reports must not be null; an empty list gives a table with headings only.
int ZOA_DupReportSummaryHtml::AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!AddCaption(title) || !WriteStringEx("<table class='reports' %s>", kTableAttributes) ||
        !WriteString("<tr><th>Date</th><th>Time</th><th>Command Name</th><th>Host Name</th><th "
                     "width=120>Duplicates</th><th width=120>Disk Space</th></tr>"))
        return 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *reports) {
        const ZOA_DupReportInfo* header = item.GetData();
        // ShortName works on the raw command name and escaping comes after it. The other way
        // round, a cut could fall inside an entity and leave broken text on the page.
        if (!WriteStringEx("<tr><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>",
                           htmlText(header->GetDate()).c_str(), htmlText(header->GetTime()).c_str(),
                           htmlText(ShortName(header->GetCommandName(), 34)).c_str(),
                           htmlText(header->GetHostName()).c_str(), CountText(header->GetDupFiles()).c_str(),
                           SizeText(header->GetDiskSpace()).c_str()))
            return 0;
    }
    return WriteString("</table>");
}

int ZOA_DupReportSummaryHtml::AddDupSetList(ZOA_DupReport* report, uint32_t count) {
    const uint32_t sets = report->GetDupSetCount();
    // A report without sets is not a failure: nothing is written, not even a caption, and the
    // caller can go on.
    if (sets == 0) return 1;
    if (!AddCaption(SetListTitle(sets, count, false).c_str()) ||
        !WriteStringEx("<table class='dir' %s>", kTableAttributes) ||
        !WriteString("<tr><th>Original File</th><th width='80px'>Duplicates</th><th width='100px'>Disk "
                     "Space</th><th width='110px'></th></tr>"))
        return 0;
    const std::vector<SetRow> rows = ChooseSets(report, count);
    // The first row is the yardstick for the bars. The check keeps front() away from an empty
    // vector.
    const uint64_t first = rows.empty() ? 0 : rows.front().set->GetDiskSpace();
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint64_t space = rows[i].set->GetDiskSpace();
        // With 800 bytes in the first row, a row of 200 gets 25.0 and a 25 pixel bar, while the
        // first row itself gets 100. If the first row has 0 bytes, the share is 0 instead of a
        // division by zero.
        const double share = first ? static_cast<double>(space) / static_cast<double>(first) * 100.0 : 0.0;
        // Rows 0, 2, 4 and so on take the er class, whose background is a little lighter than the
        // table's.
        if (!WriteStringEx(
                "<tr%s><td>%s</td><td>%" PRIu32 "</td><td>%s</td><td><div class='bar' style='width: "
                "%" PRIu32 "px;'></div></td></tr>",
                i % 2 == 0 ? " class='er'" : "", htmlText(ShortName(rows[i].path.c_str(), 72)).c_str(),
                rows[i].set->GetFileCount(), SizeText(space).c_str(), htmlBarWidth(share)))
            return 0;
    }
    return WriteString("</table>");
}

int ZOA_DupReportSummaryHtml::AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) {
    const std::vector<PieRow> rows = BuildPieRows(list);
    // Without rows the block is skipped whole and counts as success.
    if (rows.empty()) return 1;
    // Used in two headings, once for the value column and once for its percentage.
    const char* name = MeasureName(measure);
    if (!AddCaption(title) || !WriteStringEx("<table class='classes' %s>", kTableAttributes) ||
        !WriteStringEx("<tr><th>Category</th><th width=100>%s</th><th width=120>%s (%c)</th><th "
                       "width=120></th></tr>",
                       name, name, '%'))
        return 0;
    for (const PieRow& row : rows) {
        // The measure decides only how the number is written: as a size for
        // ZOA_SUMMARY_MEASURE_SPACE, as a plain count for any other measure. It must therefore fit
        // the values in the list.
        const std::string value =
            measure == ZOA_SUMMARY_MEASURE_SPACE ? SizeText(row.value) : CountText(row.value);
        if (!WriteStringEx("<tr><td>%s</td><td>%s</td><td>%s %c</td><td><div class='bar' style='width: "
                           "%" PRIu32 "px;'></div></td></tr>\n",
                           htmlText(row.name).c_str(), value.c_str(), ShareText(row.share).c_str(), '%',
                           htmlBarWidth(row.share)))
            return 0;
    }
    return WriteString("</table>");
}
