// The search command file of the self-test: one command over the test directories with the
// scanner, stream and signature settings of a test, written through the XML writer, so every
// directory name is escaped however it reads.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/xml/ZOA_XmlExporter.h"

class ZOA_DupXml : public ZOA_XmlExporter {
public:
    explicit ZOA_DupXml(ZUM_Config* config);

    int AddDirectories(ZOA_List<uint32_t>* directories);
    int AddOptions(uint32_t scanners, uint32_t streams, uint32_t signatureType);
    int SaveCommand();

    char m_path[ZOA_MAX_PATH] = {};

private:
    int BuildFileName();
};
