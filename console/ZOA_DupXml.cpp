/*
 * Writes the self-test's search command as an XML file in the temp directory. The constructor sets
 * the path and opens the root element, AddDirectories() and AddOptions() fill it, and
 * SaveCommand() closes the root and writes the file, so it has to come last.
 */
#include "console/ZOA_DupXml.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/files/ZOA_SysDir.h"
#include <cinttypes>
#include <string>

ZOA_DupXml::ZOA_DupXml(ZUM_Config* config) : ZOA_XmlExporter(config) {
    m_valid =
        m_valid && BuildFileName() && AddString(0, "<duplicates name='%s'>", "Norvale Test Command") ? 1 : 0;
}

int ZOA_DupXml::BuildFileName() {
    char temp[ZOA_MAX_NAME];
    if (!ZOA_GetTempDir(temp, sizeof temp, 1)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot get temp directory");
        return 0;
    }
    // The file name is fixed, so two commands built in the same temp directory share one path and
    // the later save is the one that counts.
    const std::string path = std::string(temp) + "/norvale_test_command.xml";
    return ZOA_NormalizePath(path.c_str(), m_path, sizeof m_path, ZOA_NORMALIZE_ABSOLUTE);
}

int ZOA_DupXml::AddDirectories(ZOA_List<uint32_t>* directories) {
    AddString(1, "<directories>");
    for (auto* item = directories->GetHead(); item; item = item->GetNext())
        AddString(2, "<directory>%s</directory>", item->GetName());
    AddString(1, "</directories>");
    return 1;
}

int ZOA_DupXml::AddOptions(uint32_t scanners, uint32_t streams, uint32_t signatureType) {
    AddString(1, "<signature>%s</signature>", ZOA_GetSignatureSName(signatureType));
    AddString(1, "<max-dup-set>1000000</max-dup-set>");
    AddString(1, "<scanners>%" PRIu32 "</scanners>", scanners);
    AddString(1, "<streams>%" PRIu32 "</streams>", streams);
    return 1;
}

int ZOA_DupXml::SaveCommand() {
    if (!AddString(0, "</duplicates>")) return 0;
    return SaveFile(m_path);
}
