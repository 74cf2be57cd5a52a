/*
 * Writes a duplicate report as text lines through the base exporter's WriteString and
 * WriteStringEx; a failed write ends the export with 0. ExportReport sets the limit, then writes
 * the summary, and ExportSetList puts the category table ahead of the sets. The report mode
 * decides between one line per set and a block per set that lists its files. The methods share the
 * scratch buffers m_path, m_text and m_text2, so a text held in one of them lasts only until the
 * next call that fills the same buffer.
 */
#include "exporters/ZOA_DupExporterText.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/classify/ZOA_ClsCategory.h"

#include <cinttypes>

namespace {

constexpr const char* kTextRule = "------------------------------------------------------------------------------------------";

} // namespace

ZOA_DupExporterText::ZOA_DupExporterText(ZOA_DupReporter* owner) : ZOA_DupLineExporter(owner) {}

// Returns out itself, so a call can stand inside an argument list. Two cleaned texts in one
// statement need two different buffers, and text must not point into out, which is cleared before
// it is read.
const std::string& ZOA_DupExporterText::PlainText(std::string_view text, std::string& out) {
    out.clear();
    norv::AppendPlainText(out, text);
    return out;
}

int ZOA_DupExporterText::ExportReport(ZOA_DupReport* report) {
    InitSetLimit(report);
    return ExportSummary(report) && ExportSetList(report);
}

int ZOA_DupExporterText::ExportSummary(ZOA_DupReport* report) {
    if (!WriteStringEx("GENERATOR: %s v%s - %s", GetProductName(), ZOA_DUP_EXPORT_VERSION, GetProductUrl()) ||
        !WriteString("") || !WriteString(PlainText(report->GetReportTitle(), m_text)) || !WriteString("") ||
        !WriteString("Summary:") || !WriteString(""))
        return 0;
    for (const ZOA_Field* field = report->GetResults()->GetHead(); field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        PlainText(field->GetName(), m_text);
        PlainText(field->GetValue() ? std::string_view(field->GetValue(), field->GetValueLength()) : std::string_view(),
                  m_text2);
        // The name column is padded to 16 but a longer name is not cut and pushes its value right.
        // "File Filter" has 11 characters, so 5 spaces of padding and the separator put its value
        // in column 18.
        if (!WriteStringEx("%-16s %s", m_text.c_str(), m_text2.c_str())) return 0;
    }
    return WriteStringEx("%-16s %s", "File Filter", IsFilterActive() ? "On" : "Off") && WriteString("");
}

int ZOA_DupExporterText::ExportCategories() {
    Categories categories;
    // Having no categories to show counts as success, so the set list still follows; 0 is left for
    // a failed write.
    if (!ChooseCategories(&categories)) return 1;
    if (!WriteString("") || !WriteString(kTextRule) || !WriteString("") ||
        !WriteStringEx("%s:", categories.title.c_str()) || !WriteString(""))
        return 0;
    for (const tagZOA_CLS_CATEGORY* category : categories.chosen) {
        char size[ZOA_MAX_NAME], share[ZOA_MAX_NAME];
        ZOA_FormatSize(category->space, size, sizeof size);
        ZOA_FormatPercent(GetCategoryShare(category), share, sizeof share);
        // The mark of a selected category and the two spaces of the others are equally wide, which
        // keeps the columns aligned.
        if (!WriteStringEx("%s%-44s %-18s %-14s %s", category->selected ? "* " : "  ",
                           PlainText(category->name ? category->name : "", m_text).c_str(),
                           FormatFileCount(category->fileCount).c_str(), size, share))
            return 0;
    }
    return 1;
}

int ZOA_DupExporterText::ExportSetList(ZOA_DupReport* report) {
    if (!ExportCategories()) return 0;
    if (!WriteString("") || !WriteString(kTextRule) || !WriteString("") || !WriteString(BuildSetHeadline()))
        return 0;
    // Outside full mode each set takes one line that names its original, and the files are not
    // listed.
    if (GetOwner()->GetReportMode() != ZOA_REPORT_MODE_FULL) {
        if (!WriteString("")) return 0;
        return ForEachChosenSet(report, true, [&](const ZOA_DupSet* set, uint32_t number) {
            char space[ZOA_MAX_NAME];
            ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
            // The path is built in m_path and cleaned into m_text, because PlainText would empty a
            // shared buffer before reading it.
            BuildFullPath(report, GetOriginal(set), &m_path);
            return WriteStringEx("Duplicate Set %5" PRIu32 " : Duplicate Files - %" PRIu32
                                 ", Disk Space - %s, Original - %s",
                                 number, set->GetFileCount(), space, PlainText(m_path, m_text).c_str()) != 0;
        });
    }
    const bool signatures = ShowSignatures(report);
    const char* signatureName = ZOA_GetSignatureSName(report->GetSignatureType());
    return ForEachChosenSet(report, true, [&](const ZOA_DupSet* set, uint32_t number) {
        char space[ZOA_MAX_NAME];
        ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
        if (!WriteString("")) return false;
        const int headed =
            signatures ? WriteStringEx("Duplicate Set %5" PRIu32 " : Duplicate Files - %" PRIu32
                                       ", Disk Space - %s, %s Signature - %s",
                                       number, set->GetFileCount(), space, signatureName,
                                       PlainText(set->GetSignature(), m_text).c_str())
                       : WriteStringEx("Duplicate Set %5" PRIu32 " : Duplicate Files - %" PRIu32 ", Disk Space - %s",
                                       number, set->GetFileCount(), space);
        if (!headed || !WriteString("")) return false;
        // Numbering starts again at 1 in every set.
        uint32_t fileNumber = 0;
        for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
            char date[ZOA_MAX_NAME], time[ZOA_MAX_NAME];
            FormatFileDate(item.GetData(), date, sizeof date, time, sizeof time);
            BuildFullPath(report, item.GetData(), &m_path);
            // The date and the path are arguments of the same call, so each is cleaned into its
            // own buffer.
            if (!WriteStringEx("%3" PRIu32 " : %s %s %s", ++fileNumber, PlainText(date, m_text2).c_str(), time,
                               PlainText(m_path, m_text).c_str()))
                return false;
        }
        return true;
    });
}
