/*
 * Writes each block of the summary as XML lines through WriteString and WriteStringEx, which
 * report failure as 0. AddHeader leaves the root element open and the tailer closes it, so the
 * blocks must be written between the two. A block opens its element, writes one child a row,
 * closes and adds an empty line. The first failed write ends the block with 0 and its closing
 * element is not written, so a caller must give up the document then.
 */
#include "exporters/ZOA_DupReportSummaryXml.h"

#include "exporters/ZOA_DupExporter.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupStats.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/text/ZOA_XmlText.h"

#include <cinttypes>
#include <string>

namespace {

// Returns by value, and callers take c_str() inside the argument list: the temporary lives until
// that write call has returned. A pointer kept longer would dangle.
std::string xmlText(std::string_view text) {
    return norv::XmlEscape(text);
}

} // namespace

ZOA_DupReportSummaryXml::ZOA_DupReportSummaryXml(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                                 ZOA_ConfigObj* params, ZOA_VirtualEvent* stopEvent)
    : ZOA_DupReportSummaryLines(config, userConfig, params, stopEvent) {}

// The title is ignored. The product name and address go through XmlCommentText, not XmlEscape,
// because XML forbids a double hyphen inside a comment and escaping does not remove one.
int ZOA_DupReportSummaryXml::AddHeader(const char*) {
    char now[ZOA_MAX_NAME];
    ZOA_GetDateTimeStringEx(now, sizeof now, "-", ":");
    return WriteString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") &&
           WriteStringEx("<!-- %s v%s - %s -->", norv::XmlCommentText(GetProductDisplayName()).c_str(),
                         ZOA_DUP_EXPORT_VERSION, norv::XmlCommentText(GetProductUrl()).c_str()) &&
           WriteString("") && WriteStringEx("<report date='%s'>", xmlText(now).c_str()) && WriteString("");
}

int ZOA_DupReportSummaryXml::AddSummary(const char* title, ZOA_ConfigObj* object) {
    if (!WriteString("<summary>") ||
        !WriteStringEx("\t<title>%s</title>", xmlText(title ? title : "").c_str()))
        return 0;
    // A null object has no fields to walk, so the block then holds the title alone.
    for (const ZOA_Field* field = object ? object->GetHead() : nullptr; field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        const std::string element = norv::XmlElementName(field->GetName());
        // The length comes from the field rather than from a terminator. A field without a value
        // becomes an empty view, since a string_view must not be built from a null pointer, and
        // its element is written empty.
        const std::string_view value = field->GetValue()
                                           ? std::string_view(field->GetValue(), field->GetValueLength())
                                           : std::string_view();
        if (!WriteStringEx("\t<%s>%s</%s>", element.c_str(), xmlText(value).c_str(), element.c_str()))
            return 0;
    }
    return WriteString("</summary>") && WriteString("");
}

// stats must not be null. Without hosts the opening and closing elements are still written, unlike
// the sets and categories blocks, which are left out when empty.
int ZOA_DupReportSummaryXml::AddHosts(const char*, ZOA_DupStats* stats) {
    if (!WriteString("<servers>")) return 0;
    for (ZOA_ListItem<ZOA_DupStatsHost*>& item : *stats->GetHostList()) {
        const ZOA_DupStatsHost* host = item.GetData();
        if (!WriteStringEx("\t<server reports='%" PRIu32 "' duplicates='%" PRIu32 "' disk-space='%" PRIu64
                           "' disk-space-percent='%s' last-report='%s'>%s</server>",
                           host->GetReportCount(), host->GetDupFiles(), host->GetDupSpace(),
                           ShareText(HostShare(host, stats)).c_str(), xmlText(LastReportText(host)).c_str(),
                           xmlText(host->GetHostName()).c_str()))
            return 0;
    }
    return WriteString("</servers>") && WriteString("");
}

int ZOA_DupReportSummaryXml::AddReports(const char*, ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!WriteString("<reports>")) return 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *reports) {
        const ZOA_DupReportInfo* header = item.GetData();
        if (!WriteStringEx("\t<report date='%s' time='%s' server='%s' duplicates='%" PRIu32
                           "' disk-space='%" PRIu64 "'>%s</report>",
                           xmlText(header->GetDate()).c_str(), xmlText(header->GetTime()).c_str(),
                           xmlText(header->GetHostName()).c_str(), header->GetDupFiles(),
                           header->GetDiskSpace(), xmlText(header->GetCommandName()).c_str()))
            return 0;
    }
    return WriteString("</reports>") && WriteString("");
}

int ZOA_DupReportSummaryXml::AddDupSetList(ZOA_DupReport* report, uint32_t count) {
    // No sets is a success with nothing written; 0 would tell the caller that the write failed.
    if (report->GetDupSetCount() == 0) return 1;
    if (!WriteString("<sets>")) return 0;
    for (const SetRow& row : ChooseSets(report, count))
        if (!WriteStringEx("\t<set duplicates='%" PRIu32 "' disk-space='%" PRIu64 "'>%s</set>",
                           row.set->GetFileCount(), row.set->GetDiskSpace(), xmlText(row.path).c_str()))
            return 0;
    return WriteString("</sets>") && WriteString("");
}

int ZOA_DupReportSummaryXml::AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) {
    const std::vector<PieRow> rows = BuildPieRows(list);
    if (rows.empty()) return 1;
    if (!WriteStringEx("<categories title='%s'>", xmlText(title ? title : "").c_str())) return 0;
    // The measure only picks the attribute name, while the value is written unchanged: 300 gives
    // disk-space='300' for the space measure and file-count='300' for every other one.
    const char* attribute = measure == ZOA_SUMMARY_MEASURE_SPACE ? "disk-space" : "file-count";
    for (const PieRow& row : rows)
        if (!WriteStringEx("\t<category %s='%" PRIu64 "' percent='%s'>%s</category>", attribute, row.value,
                           ShareText(row.share).c_str(), xmlText(row.name).c_str()))
            return 0;
    return WriteString("</categories>") && WriteString("");
}
