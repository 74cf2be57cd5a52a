// One computer whose reports are in a report view, with the inputs (searched directory sets)
// seen on it: item name = input signature, item id = InputId. The host owns its inputs.
#pragma once

#include "views/ZOA_DupReportInput.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;
class ZOA_DupReportInfo;

class ZOA_DupReportHost : public ZOA_Object {
public:
    explicit ZOA_DupReportHost(const char* hostName);
    ~ZOA_DupReportHost() override { ClearInputList(); }
    ZOA_DupReportHost(const ZOA_DupReportHost&) = delete;
    ZOA_DupReportHost& operator=(const ZOA_DupReportHost&) = delete;

    // Adds the header to the input of its signature, made when new. An empty signature cannot
    // name the new input: that fails (reported) and leaves the input in the list.
    int AnalyzeReport(ZOA_DupReportInfo* info);

    int Serialize(ZOA_ConfigObj* object);
    int Deserialize(ZOA_ConfigObj* object);
    int SerializeInputList(ZOA_ConfigObj* object);
    int DeserializeInputList(ZOA_ConfigObj* object);
    // Destroys every input. 1.
    int ClearInputList();

    uint32_t HostId = 0;
    char HostName[ZOA_MAX_NAME] = {};
    char DisplayName[ZOA_MAX_NAME] = {};
    int Selected = 1;
    ZOA_List<ZOA_DupReportInput*> InputList;
};
