// One input of a host in a report view: the reports of one input signature, as private copies of
// their headers in the order the view analysed them, and the file-owner lists loaded for them
// (one per report whose owner list is valid, item id = report id).
#pragma once

#include "model/ZOA_DupReportInfo.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zum/tables/ZOA_UserList.h"

class ZOA_ConfigObj;
class ZOA_DupReportManager;
class ZOA_SqlManager;

class ZOA_DupReportInput : public ZOA_Object {
public:
    ZOA_DupReportInput(const char* inputSignature, const char* inputDescription, const char* reportTitle);
    ~ZOA_DupReportInput() override { ClearReports(); }
    ZOA_DupReportInput(const ZOA_DupReportInput&) = delete;
    ZOA_DupReportInput& operator=(const ZOA_DupReportInput&) = delete;

    // Appends a copy of the header. 0 (reported) when it cannot be copied.
    int AnalyzeReport(ZOA_DupReportInfo* info);
    // Reports mode 0: owner lists from the report files of the manager's store; 1: from the
    // report database.
    int LoadUsers(ZOA_DupReportManager* manager, ZOA_SqlManager* sql, uint32_t reportsMode);
    int LoadUsersLocal(ZOA_DupReportManager* manager);
    int LoadUsersSql(ZOA_SqlManager* sql);

    int Serialize(ZOA_ConfigObj* object);
    int Deserialize(ZOA_ConfigObj* object);
    // Destroys the header copies, then the owner lists. 1.
    int ClearReports();
    int ClearUsers();

    uint32_t InputId = 0;
    char InputSignature[ZOA_MAX_NAME] = {};
    char InputDescription[ZOA_MAX_NAME] = {};
    char ReportTitle[ZOA_MAX_NAME] = {};
    ZOA_List<ZOA_DupReportInfo*> Reports;
    ZOA_List<ZOA_UserList*> Users;

private:
    int SerializeReports(ZOA_ConfigObj* object);
    int SerializeUsers(ZOA_ConfigObj* object);
    int DeserializeReports(ZOA_ConfigObj* object);
    int DeserializeUsers(ZOA_ConfigObj* object);
};
