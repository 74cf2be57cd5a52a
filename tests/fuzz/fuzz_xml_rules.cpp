// Fuzz target of the XML parser and the rule-list importer. Whatever the parser and the importer
// accept must come back unchanged through the configuration-object form, and through the writer
// once its text has been read back (the first write replaces bytes that are not valid UTF-8, and a
// name cut to its 63 bytes may then be cut again).
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/xml/ZOA_XmlFile.h"
#include "zoa/xml/ZOA_XmlParser.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/xml/ZOA_XmlExporter.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void RequireXml(bool condition) {
    if (!condition) std::abort();
}

std::string ExportRules(ZOA_SearchRuleList& list) {
    ZOA_XmlExporter out(nullptr);
    RequireXml(list.ExportXml(0, &out) == 1);
    return out.GetText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (ZOA_SetReportLevel(6), true);
    (void)quiet;
    ZOA_XmlParser parser(1, 1);
    parser.SetMaxSize(1u << 20);
    ZOA_XmlFile file;
    if (!parser.LoadXmlBuffer(reinterpret_cast<const char*>(data), size, &file)) {
        RequireXml(file.Count() == 0 && *parser.GetErrorText());
        return 0;
    }
    ZOA_XmlElement* root = file.GetRootElement();
    if (!root) return 0;
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRuleList list(nullptr);
    if (!list.ImportXml(root, &factory)) {
        RequireXml(list.GetRuleCount() == 0);
        return 0;
    }

    const std::string text = ExportRules(list);
    std::string previous = text;
    std::string current;
    for (int round = 0; round < 2; ++round) {
        ZOA_XmlFile again;
        RequireXml(parser.LoadXmlBuffer(previous.data(), previous.size(), &again) == 1);
        ZOA_SearchRuleList copy(nullptr);
        RequireXml(copy.ImportXml(again.GetRootElement(), &factory) == 1);
        current = ExportRules(copy);
        if (round == 0) previous = current;
    }
    RequireXml(current == previous);

    // Lists nested past the configuration object's depth cannot be stored there; all others can.
    ZOA_ConfigObj node("Rules");
    std::vector<uint8_t> bytes;
    if (list.Serialize(&node) && node.Serialize(bytes)) {
        ZOA_SearchRuleList stored(nullptr);
        RequireXml(stored.Deserialize(&node, &factory) == 1);
        RequireXml(ExportRules(stored) == text);
    }
    return 0;
}
