/*
 * Keeps the header of a duplicate report and moves it to and from a configuration object by field
 * name. Copying takes the same road: Clone calls SetContent, which serializes the source into a
 * temporary object and reads it back. A member therefore has to appear in both Serialize and
 * Deserialize, under the same name, or it is missing from stored reports and from copies alike.
 */
#include "model/ZOA_DupReportInfo.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Format.h"

#include <cstring>
#include <new>

void ZOA_DupReportInfo::SetReportTitle(const char* text) {
    // Deserialize passes the member buffer itself, so the copy is skipped then, as source and
    // target would overlap. The cleaning below still runs.
    if (text != m_reportTitle) norv::CopyText(m_reportTitle, text ? text : "");
    // Control characters become spaces, so a tab or line break cannot split the title: "A", tab,
    // "B" turns into "A B". The unsigned cast keeps bytes from 0x80 up, as in UTF-8 text, from
    // counting as negative and being blanked; zero bytes stay as terminators.
    for (char& c : m_reportTitle)
        if (c != 0 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) c = ' ';
}

int ZOA_DupReportInfo::Serialize(ZOA_ConfigObj* object) const {
    if (!object) return 0;
    object->AddField("ReportId", m_reportId);
    object->AddField("CommandId", m_commandId);
    object->AddField("FileName", m_fileName);
    object->AddField("ReportStatus", m_reportStatus);
    object->AddField("AbsTime", m_absTime);
    object->AddField("Date", m_date);
    object->AddField("Time", m_time);
    object->AddField("TotalDirs", m_totalDirs);
    object->AddField("TotalFiles", m_totalFiles);
    object->AddField("TotalSpace", m_totalSpace);
    object->AddField("DupSets", m_dupSets);
    object->AddField("DupFiles", m_dupFiles);
    // The stored name differs from the member: the disk space travels as "DupSpace", here and in
    // Deserialize.
    object->AddField("DupSpace", m_diskSpace);
    object->AddField("ReportTitle", m_reportTitle);
    object->AddField("CommandName", m_commandName);
    object->AddField("Label", m_label);
    object->AddField("InputSignature", m_inputSignature);
    object->AddField("InputDescription", m_inputDescription);
    object->AddField("HostName", m_hostName);
    object->AddField("UserName", m_userName);
    return 1;
}

// The results of the single reads are not checked, so 1 means only that an object was given, not
// that it held all the fields.
int ZOA_DupReportInfo::Deserialize(const ZOA_ConfigObj* object) {
    if (!object) return 0;
    object->GetField("ReportId", &m_reportId);
    object->GetField("CommandId", &m_commandId);
    object->GetField("FileName", m_fileName, sizeof m_fileName);
    object->GetField("ReportStatus", &m_reportStatus);
    object->GetField("AbsTime", &m_absTime);
    object->GetField("Date", m_date, sizeof m_date);
    object->GetField("Time", m_time, sizeof m_time);
    object->GetField("TotalDirs", &m_totalDirs);
    object->GetField("TotalFiles", &m_totalFiles);
    object->GetField("TotalSpace", &m_totalSpace);
    object->GetField("DupSets", &m_dupSets);
    object->GetField("DupFiles", &m_dupFiles);
    object->GetField("DupSpace", &m_diskSpace);
    object->GetField("ReportTitle", m_reportTitle, sizeof m_reportTitle);
    // The title was read straight into the buffer, past the setter, so it is cleaned here before
    // anyone shows it.
    SetReportTitle(m_reportTitle);
    object->GetField("CommandName", m_commandName, sizeof m_commandName);
    object->GetField("Label", m_label, sizeof m_label);
    object->GetField("InputSignature", m_inputSignature, sizeof m_inputSignature);
    object->GetField("InputDescription", m_inputDescription, sizeof m_inputDescription);
    object->GetField("HostName", m_hostName, sizeof m_hostName);
    object->GetField("UserName", m_userName, sizeof m_userName);
    return 1;
}

int ZOA_DupReportInfo::SetContent(const ZOA_DupReportInfo* other) {
    if (!other) return 0;
    ZOA_ConfigObj object("ReportInfo");
    if (!other->Serialize(&object)) return 0;
    return Deserialize(&object);
}

// The caller owns the copy. It is a plain header object even when called on a full report, so
// sets, paths and owners are not in it.
ZOA_DupReportInfo* ZOA_DupReportInfo::Clone() const {
    auto* copy = new (std::nothrow) ZOA_DupReportInfo();
    if (!copy || !copy->IsValid() || !copy->SetContent(this)) {
        // A copy that was only partly set up is destroyed, so the caller gets a complete header or
        // null.
        ZOA_Destroy(copy);
        return nullptr;
    }
    return copy;
}

int ZOA_DupReportInfo::BuildStatusString(const char* prefix, char* buffer, uint32_t size) const {
    if (!buffer || size == 0) return 1;
    // Makes the buffer an empty text first, so that the appends below have a valid end to work
    // from when there is no prefix.
    buffer[0] = '\0';
    if (prefix && *prefix) norv::CopyText(buffer, size, prefix);
    if (m_dupFiles == 0) {
        norv::AppendText(buffer, size, "NA");
        return 1;
    }
    char space[64];
    ZOA_FormatSize(m_diskSpace, space, sizeof space);
    char text[128];
    // One duplicate gives "1 Duplicate, " and five give "5 Duplicates, ", each followed by the
    // formatted space.
    norv::FormatText(text, sizeof text, "%" PRIu32 " Duplicate%s, %s", m_dupFiles, m_dupFiles == 1 ? "" : "s",
                     space);
    norv::AppendText(buffer, size, text);
    return 1;
}

// Compares what was searched, not what was found: dates and counters play no part, so two runs of
// one command on the same host and inputs match even with different results. A null other gives 0.
int ZOA_DupReportInfo::IsSameDataProcessed(const ZOA_DupReportInfo* other) const {
    return other && m_commandId == other->m_commandId && std::strcmp(m_hostName, other->m_hostName) == 0 &&
                   std::strcmp(m_inputSignature, other->m_inputSignature) == 0
               ? 1
               : 0;
}
