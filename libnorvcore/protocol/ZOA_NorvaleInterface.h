// The client programs use: the stub with the login and typed wrappers that turn the protocol's
// objects into model objects. Every failure is logged at level 5 and gives 0; an object a wrapper
// receives is destroyed before it returns.
#pragma once

#include "protocol/ZOA_NorvaleClient.h"
#include "zoa/core/ZOA_List.h"

class ZUM_Config;
class ZOA_DupConfigUser;
class ZOA_SearchRuleSet;
class ZOA_DiskVolumeList;
class ZOA_Directory;
class ZOA_DebugLog;
class ZOA_DupCommand;
class ZOA_ProcessLog;
class ZOA_DupReport;
class ZOA_DupReportInfo;
class ZOA_DupReportIndex;
class ZOA_PeriodicJobs;
class ZOA_PeriodicJob;
class ZOA_NetShareList;
class ZOA_BatchCommand;
class ZOA_BatchTaskList;
class ZOA_SpaceMonList;
class ZOA_SpaceMon;
class ZOA_ZumUserList;

class ZOA_NorvaleInterface : public ZOA_NorvaleClient {
public:
    ZOA_NorvaleInterface() { m_valid = 1; }
    ~ZOA_NorvaleInterface() override = default;

    // Logs in with the login data that the server's announced mode asks for. The outputs are
    // valid only on 1; the caller still checks that loginStatus is 1.
    int Login(const char* userName, const char* password, uint32_t* loginStatus, uint32_t* clientUserId,
              uint32_t* permissions);

    int GetProductConfig(ZUM_Config* config);
    int SetProductConfig(ZUM_Config* config);
    int GetUserConfig(ZUM_Config* productConfig, ZOA_DupConfigUser* config);
    int SetUserConfig(ZOA_DupConfigUser* config, uint32_t flags);
    int GetCustomRules(ZOA_SearchRuleSet* rules);
    int SetCustomRules(ZOA_SearchRuleSet* rules);
    int GetDiskVolumeList(ZOA_DiskVolumeList* list);
    int GetDirectory(const char* path, const char* filter, uint32_t flags, uint32_t level,
                     uint32_t updateAttributes, uint32_t* statusCode, ZOA_Directory* directory);
    int GetDebugLog(uint32_t lastMessageId, uint32_t count, uint32_t* logSessionId, ZOA_DebugLog* log);
    int GetCommand(const char* name, ZOA_DupCommand* command);
    int SetCommand(const char* name, ZOA_DupCommand* command);
    int GetCommandResults(const char* name, ZOA_ConfigObj* results);
    int GetCommandErrors(const char* name, ZOA_ProcessLog* errors);
    // One item per stored command: item name the command's name, element its id.
    int GetCommandInfoList(ZOA_List<uint32_t>* list);
    // Downloads a stored report's file and loads it; the temporary copy is always deleted.
    int GetLocalReport(uint32_t reportId, ZOA_DupReport* report);
    // The last report of a stored command.
    int GetCommandReport(const char* commandName, ZOA_DupReport* report);
    int GetReportIndex(uint32_t reportsMode, ZOA_DupReportIndex* index);
    int GetReportInfoObj(uint32_t reportId, ZOA_DupReportInfo* info);
    int GetReport(uint32_t reportsMode, uint32_t reportId, ZOA_DupReport* report);
    int AddReport(uint32_t reportsMode, ZOA_DupReport* report, uint32_t* status, uint32_t* reportId);
    int GetPeriodicJobs(ZOA_PeriodicJobs* jobs);
    int AddPeriodicJob(const char* name, ZOA_PeriodicJob* job);
    int GetPeriodicJob(uint32_t jobId, ZOA_PeriodicJob* job);
    int SetPeriodicJob(uint32_t jobId, ZOA_PeriodicJob* job);
    int GetNetShareList(ZOA_NetShareList* list);
    int SetNetShareList(ZOA_NetShareList* list);
    int AddBatchCommand(const char* name, ZOA_BatchCommand* command);
    int GetBatchCommand(const char* name, ZOA_BatchCommand* command);
    int SetBatchCommand(const char* name, ZOA_BatchCommand* command);
    int StartBatchCommand(const char* name, ZOA_BatchTaskList* tasks);
    int GetBatchCommandTasks(const char* name, ZOA_BatchTaskList* tasks);
    int GetSpaceMonitorList(ZOA_SpaceMonList* list, int addRuntimeData);
    int AddSpaceMonitor(ZOA_SpaceMon* monitor);
    int SetSpaceMonitor(uint32_t monitorId, ZOA_SpaceMon* monitor);
    int GetSpaceMonitor(uint32_t monitorId, int addRuntimeData, ZOA_SpaceMon* monitor);
    int GetUserList(ZOA_ZumUserList* list);

    // The plain operations stay reachable beside the wrappers of the same names.
    using ZOA_NorvaleClient::GetBatchCommandTasks;
    using ZOA_NorvaleClient::GetCommandInfoList;
    using ZOA_NorvaleClient::GetDebugLog;
    using ZOA_NorvaleClient::GetDirectory;
    using ZOA_NorvaleClient::GetDiskVolumeList;
    using ZOA_NorvaleClient::GetNetShareList;
    using ZOA_NorvaleClient::GetProductConfig;
    using ZOA_NorvaleClient::GetUserConfig;
    using ZOA_NorvaleClient::SetNetShareList;
    using ZOA_NorvaleClient::SetProductConfig;
    using ZOA_NorvaleClient::SetUserConfig;
    using ZOA_NorvaleClient::StartBatchCommand;
};
