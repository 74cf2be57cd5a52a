/*
 * Writes a duplicate report as delimited records: generator, title and summary first, then the
 * categories, then the sets. Each record is built in m_record by Begin and Add and written by End,
 * so the three must be called in that order. Empty lines between blocks are written directly with
 * WriteString. The int methods give 0 on a failed write, and the && chains and early returns pass
 * that up, so the export ends at the first failure.
 */
#include "exporters/ZOA_DupExporterCsv.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/text/ZOA_CsvText.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_ConfigUser.h"

#include <cinttypes>
#include <cstdio>

ZOA_DupExporterCsv::ZOA_DupExporterCsv(ZOA_DupReporter* owner) : ZOA_DupLineExporter(owner) {
    ZUM_ConfigUser* user = owner ? owner->GetUserConfig() : nullptr;
    // Without an owner or a user configuration the separator keeps its default, the comma. Only
    // the low byte of the setting counts.
    if (user) m_separator = norv::CsvSafeDelimiter(static_cast<char>(user->GetCsvReportsDelimiter() & 0xFF));
}

void ZOA_DupExporterCsv::Begin(std::string_view field) {
    // Clearing here discards a record that was begun but never ended.
    m_record.clear();
    norv::AppendCsvField(m_record, field, m_separator);
}

void ZOA_DupExporterCsv::Add(std::string_view field) {
    // The separator goes in front of each added field, so a record never ends with one. With a
    // comma, the fields Set, 1 and a,b become Set,1,"a,b"; the last is quoted because it holds the
    // separator.
    m_record.push_back(m_separator);
    norv::AppendCsvField(m_record, field, m_separator);
}

void ZOA_DupExporterCsv::Add(uint64_t number) {
    // The largest 64-bit number has 20 digits, so the text fits with its terminating null.
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, number);
    Add(std::string_view(text));
}

int ZOA_DupExporterCsv::End() {
    return WriteString(m_record);
}

int ZOA_DupExporterCsv::ExportReport(ZOA_DupReport* report) {
    // Must come before the parts below: BuildSetHeadline and the set loop read the counters it
    // fills.
    InitSetLimit(report);
    return ExportSummary(report) && ExportSetList(report);
}

int ZOA_DupExporterCsv::ExportSummary(ZOA_DupReport* report) {
    char generator[ZOA_MAX_PATH];
    std::snprintf(generator, sizeof generator, "GENERATOR: %s v%s - %s", GetProductName(), ZOA_DUP_EXPORT_VERSION,
                  GetProductUrl());
    Begin(generator);
    if (!End() || !WriteString("")) return 0;
    Begin(report->GetReportTitle());
    if (!End() || !WriteString("")) return 0;
    Begin("Summary:");
    if (!End() || !WriteString("")) return 0;
    for (const ZOA_Field* field = report->GetResults()->GetHead(); field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        Begin(field->GetName());
        // A field without a value still gets an empty second column, so the record keeps its two
        // fields.
        Add(field->GetValue() ? std::string_view(field->GetValue(), field->GetValueLength()) : std::string_view());
        if (!End()) return 0;
    }
    Begin("File Filter");
    Add(IsFilterActive() ? "On" : "Off");
    return End() && WriteString("");
}

int ZOA_DupExporterCsv::ExportCategories() {
    Categories categories;
    // Having no category section counts as success; 0 is kept for failed writes, which end the
    // export.
    if (!ChooseCategories(&categories)) return 1;
    if (!WriteString("")) return 0;
    Begin(categories.title + ":");
    if (!End() || !WriteString("")) return 0;
    for (const tagZOA_CLS_CATEGORY* category : categories.chosen) {
        char size[ZOA_MAX_NAME], share[ZOA_MAX_NAME];
        ZOA_FormatSize(category->space, size, sizeof size);
        ZOA_FormatPercent(GetCategoryShare(category), share, sizeof share);
        Begin(category->name ? category->name : "");
        Add(FormatFileCount(category->fileCount));
        Add(size);
        Add(share);
        if (!End()) return 0;
    }
    return 1;
}

int ZOA_DupExporterCsv::ExportSetList(ZOA_DupReport* report) {
    if (!ExportCategories() || !WriteString("")) return 0;
    Begin(BuildSetHeadline());
    if (!End()) return 0;
    // Outside the full mode each set takes a single record in which labels and values alternate,
    // with the original's path at the end, and no files are listed.
    if (GetOwner()->GetReportMode() != ZOA_REPORT_MODE_FULL) {
        if (!WriteString("")) return 0;
        return ForEachChosenSet(report, true, [&](const ZOA_DupSet* set, uint32_t number) {
            char space[ZOA_MAX_NAME];
            ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
            // m_path is a member used again for each path; Add copies it into the record before
            // the next call replaces it.
            BuildFullPath(report, GetOriginal(set), &m_path);
            Begin("Set");
            Add(number);
            Add("Duplicate Files");
            Add(set->GetFileCount());
            Add("Disk Space");
            Add(space);
            Add("Original");
            Add(m_path);
            return End() != 0;
        });
    }
    const bool signatures = ShowSignatures(report);
    // Looked up once for the whole loop and written only when signatures is true.
    const char* signatureName = ZOA_GetSignatureSName(report->GetSignatureType());
    return ForEachChosenSet(report, true, [&](const ZOA_DupSet* set, uint32_t number) {
        char space[ZOA_MAX_NAME];
        ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
        // The set record stands between two empty lines, which separates it from the files of the
        // previous set and from its own.
        if (!WriteString("")) return false;
        Begin("Set");
        Add(number);
        Add("Duplicate Files");
        Add(set->GetFileCount());
        Add("Disk Space");
        Add(space);
        if (signatures) {
            Add(signatureName);
            Add(set->GetSignature());
        }
        if (!End() || !WriteString("")) return false;
        // File numbers start again at 1 in each set.
        uint32_t fileNumber = 0;
        for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
            char date[ZOA_MAX_NAME], time[ZOA_MAX_NAME];
            FormatFileDate(item.GetData(), date, sizeof date, time, sizeof time);
            BuildFullPath(report, item.GetData(), &m_path);
            Begin("File");
            Add(++fileNumber);
            Add(date);
            Add(time);
            Add(m_path);
            if (!End()) return false;
        }
        return true;
    });
}
