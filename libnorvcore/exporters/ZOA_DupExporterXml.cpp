/*
 * Turns a report into XML, line by line, through the line writers of the base class. ExportReport
 * runs ExportSummary, which opens the root element, and then ExportSetList, which writes the
 * categories and the sets and closes the root, so the two must stay paired and in that order. A
 * step returns 0 once a line cannot be written, and the chained conditions then skip what follows.
 * m_path, m_text and m_text2 are scratch strings shared by the methods and refilled before each
 * use.
 */
#include "exporters/ZOA_DupExporterXml.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/text/ZOA_XmlText.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/tables/ZOA_UserList.h"

#include <cinttypes>
#include <cstdio>

ZOA_DupExporterXml::ZOA_DupExporterXml(ZOA_DupReporter* owner) : ZOA_DupLineExporter(owner) {}

int ZOA_DupExporterXml::FormatDateTime(uint64_t absTime, char* buffer, size_t size) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    // Both parts are reset when the time cannot be split, so the text then reads "0000/00/00
    // 00:00:00" whatever the call left in them.
    if (!ZOA_ConvertAbsTime(absTime, &date, &time)) {
        date = ZOA_DATE{};
        time = ZOA_TIME{};
    }
    std::snprintf(buffer, size, "%.4u/%.2u/%.2u %.2u:%.2u:%.2u", date.year, date.month, date.day, time.hour,
                  time.minute, time.second);
    return 1;
}

int ZOA_DupExporterXml::ExportReport(ZOA_DupReport* report) {
    InitSetLimit(report);
    return ExportSummary(report) && ExportSetList(report);
}

int ZOA_DupExporterXml::ExportSummary(ZOA_DupReport* report) {
    // The product texts go through XmlCommentText rather than XmlEscape, because entities are not
    // resolved inside an XML comment and a double hyphen is not allowed there. The report element
    // opened here is closed at the end of ExportSetList.
    if (!WriteString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") ||
        !WriteStringEx("<!-- %s v%s - %s -->", norv::XmlCommentText(GetProductDisplayName()).c_str(), ZOA_DUP_EXPORT_VERSION,
                       norv::XmlCommentText(GetProductUrl()).c_str()) ||
        !WriteString("") || !WriteString("<report>") || !WriteString("") || !WriteString("<summary>") ||
        !WriteStringEx("\t<title>%s</title>", norv::XmlEscape(report->GetReportTitle()).c_str()))
        return 0;
    for (const ZOA_Field* field = report->GetResults()->GetHead(); field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        // Field names are free text, and a name with a space, for example, is not a legal XML
        // element name.
        const std::string element = norv::XmlElementName(field->GetName());
        m_text.clear();
        // The value is taken by its stored length, and a field without a value gives an empty
        // element.
        norv::AppendXmlEscaped(m_text, field->GetValue() ? std::string_view(field->GetValue(), field->GetValueLength())
                                                         : std::string_view());
        if (!WriteStringEx("\t<%s>%s</%s>", element.c_str(), m_text.c_str(), element.c_str())) return 0;
    }
    return WriteStringEx("\t<file-filter>%s</file-filter>", IsFilterActive() ? "Active" : "Inactive") &&
           WriteString("</summary>") && WriteString("");
}

int ZOA_DupExporterXml::ExportCategories() {
    Categories categories;
    // With no categories to show, the whole element is left out; 1 tells ExportSetList that
    // nothing failed.
    if (!ChooseCategories(&categories)) return 1;
    if (!WriteString("") || !WriteString("<categories>")) return 0;
    for (const tagZOA_CLS_CATEGORY* category : categories.chosen) {
        // The share is formatted apart and passed as text, since %f would take its decimal mark
        // from the locale.
        if (!WriteStringEx("\t<category files='%" PRIu32 "' size='%" PRIu64 "' percent='%s'>%s</category>",
                           category->fileCount, category->space,
                           norv::FormatFixed(GetCategoryShare(category), 2).c_str(),
                           norv::XmlEscape(category->name ? category->name : "").c_str()))
            return 0;
    }
    return WriteString("</categories>");
}

int ZOA_DupExporterXml::ExportFullSet(ZOA_DupReport* report, const ZOA_DupSet* set, bool signatures,
                                      const char* signatureName) {
    if (!WriteString("")) return 0;
    // The signature's name becomes an attribute name and is not escaped, so it must be a legal XML
    // name. Without signatures the attribute is missing rather than empty.
    const int opened =
        signatures ? WriteStringEx("\t<set duplicates='%" PRIu32 "' file-size='%" PRIu64
                                   "' duplicate-disk-space='%" PRIu64 "' %s='%s'>",
                                   set->GetFileCount(), set->GetFileSize(), set->GetDiskSpace(), signatureName,
                                   norv::XmlEscape(set->GetSignature()).c_str())
                   : WriteStringEx("\t<set duplicates='%" PRIu32 "' file-size='%" PRIu64
                                   "' duplicate-disk-space='%" PRIu64 "'>",
                                   set->GetFileCount(), set->GetFileSize(), set->GetDiskSpace());
    if (!opened) return 0;
    const ZOA_DupFile* original = set->GetOriginalFile();
    const ZOA_UserList* users = report->GetUserList();
    for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
        const ZOA_DupFile* file = item.GetData();
        char cdate[ZOA_SHORT_TEXT], mdate[ZOA_SHORT_TEXT], adate[ZOA_SHORT_TEXT];
        FormatDateTime(file->GetCreationDate(), cdate, sizeof cdate);
        FormatDateTime(file->GetModificationDate(), mdate, sizeof mdate);
        FormatDateTime(file->GetAccessDate(), adate, sizeof adate);
        m_text2.clear();
        ZOA_UserInfo* user = nullptr;
        // The owner attribute is built whole, with its leading space, so that the format below can
        // insert either it or nothing: a user ann gives " owner='ann'". An id of 0, or one the
        // list does not know, leaves the attribute out.
        if (file->GetUserId() != 0 && users->GetItem(file->GetUserId(), &user) && user) {
            m_text2 = " owner='";
            norv::AppendXmlEscaped(m_text2, user->GetUserName());
            m_text2.push_back('\'');
        }
        BuildFullPath(report, file, &m_path);
        m_text.clear();
        norv::AppendXmlEscaped(m_text, m_path);
        if (!WriteStringEx("\t\t<file original='%s' cdate='%s' mdate='%s' adate='%s'%s>%s</file>",
                           file == original ? "yes" : "no", cdate, mdate, adate, m_text2.c_str(), m_text.c_str()))
            return 0;
    }
    return WriteString("\t</set>");
}

int ZOA_DupExporterXml::ExportSetList(ZOA_DupReport* report) {
    if (!ExportCategories() || !WriteString("") || !WriteString("<sets>")) return 0;
    bool done;
    // The full mode nests the files in their set; any other mode writes one empty element per set
    // that names just its original file.
    if (GetOwner()->GetReportMode() == ZOA_REPORT_MODE_FULL) {
        const bool signatures = ShowSignatures(report);
        const char* signatureName = ZOA_GetSignatureSName(report->GetSignatureType());
        done = ForEachChosenSet(report, true, [&](const ZOA_DupSet* set, uint32_t) {
            return ExportFullSet(report, set, signatures, signatureName) != 0;
        });
    } else {
        done = ForEachChosenSet(report, true, [&](const ZOA_DupSet* set, uint32_t) {
            BuildFullPath(report, GetOriginal(set), &m_path);
            m_text.clear();
            norv::AppendXmlEscaped(m_text, m_path);
            return WriteStringEx("\t<set duplicates='%" PRIu32 "' file-size='%" PRIu64 "' duplicate-disk-space='%" PRIu64
                                 "' original-file='%s' />",
                                 set->GetFileCount(), set->GetFileSize(), set->GetDiskSpace(), m_text.c_str()) != 0;
        });
    }
    return done && WriteString("") && WriteString("</sets>") && WriteString("") && WriteString("</report>");
}
