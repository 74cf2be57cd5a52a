// The remote operations of the client/server protocol, in their fixed order: one line per
// operation, its parameters in order as (kind, field name). The interface, the client stubs, the
// server's handlers and the operation table are all generated from this list.
//
// Kinds: TI text in (260-byte buffer on the server), PI path text in (4096), UI 32-bit in,
// OI object in; TO text out (260), UO 32-bit out, QO 64-bit out, OO object out.
#pragma once

// clang-format off
#define NORV_OPERATIONS(X) \
    /* login, status and server information */ \
    X(GetDebugLog, (UI, LastMessageId), (UI, Count), (UO, LogSessionId), (OO, DebugLogObj)) \
    X(ClearDebugLog) \
    X(LoginEx2, (OI, LoginData), (OO, LoginResults)) \
    X(GetStatus, (UO, Status)) \
    X(GetStatusObj, (OO, StatusObj)) \
    X(GetStatusEx, (OO, ServerStatus), (OO, CommandsStatus), (OO, MonitorsStatus)) \
    X(GetServerInfo, (TO, ServerVersion), (TO, ServerHostName)) \
    X(GetServerInfoEx, (TO, ServerVersion), (TO, ServerHostName), (UO, EnableOsLogon), (UO, ServerLogonMode)) \
    X(GetServerCounters, (UO, TotalErrors), (UO, TotalFiles), (QO, TotalSpace)) \
    X(GetServiceInfo, (TO, ServiceHostName), (TO, ServiceUserName)) \
    X(ResetTasksStatistics) \
    /* configuration */ \
    X(GetProductConfig, (OO, Config)) \
    X(SetProductConfig, (OI, Config)) \
    X(GetUserConfig, (OO, Config)) \
    X(SetUserConfig, (OI, Config), (UI, Flags)) \
    X(GetCustomRulesObj, (OO, RuleSetObj)) \
    X(SetCustomRulesObj, (OI, RuleSetObj)) \
    X(SetupSmtpServer, (TI, ServerName), (TI, UserName), (TI, Password), (TI, SourceAddress), (UI, Port), \
      (UI, ConnectMode), (UI, SecureConnect), (UI, DoLogin), (UI, DoVerify), (UO, Status)) \
    X(GetSmtpServerSetup, (OO, ConfigObj)) \
    X(TestSmtpServer, (UO, Status)) \
    /* server control */ \
    X(StopServer) \
    X(RestartServer) \
    X(Suspend) \
    X(StartWebServer) \
    X(StopWebServer) \
    /* files */ \
    X(GetDiskVolumeList, (OO, DiskListObj)) \
    X(GetDirectory, (PI, Path), (TI, Filter), (UI, Flags), (UI, Level), (UI, UpdateAttributes), (UO, StatusCode), \
      (OO, DirectoryObj)) \
    /* commands */ \
    X(GetCommandCount, (UO, CommandCount)) \
    X(GetCommandInfo, (UI, Index), (TO, Name), (UO, Status)) \
    X(GetCommandStatus, (TI, Name), (UO, Status), (UO, TaskId)) \
    X(GetCommandStatusEx, (TI, Name), (UO, Status), (UO, LastTaskId), (UO, LastReportId), (UO, DupFiles), \
      (UO, ErrorCount)) \
    X(GetCommandStatusFull, (TI, Name), (UO, Status), (UO, LastTaskId), (UO, LastReportId), (UO, DupFiles), \
      (UO, ErrorCount), (UO, PerfMode), (OO, StatusList)) \
    X(GetCommandDebugStatus, (TI, Name), (OO, StatusObj)) \
    X(IsCommandExists, (TI, Name), (UO, Status), (UO, CommandId)) \
    X(CopyCommand, (TI, Name), (TI, NewName)) \
    X(RenameCommand, (TI, Name), (TI, NewName)) \
    X(GetCommandList, (OO, CommandListObj)) \
    X(GetCommandInfoList, (OO, CommandListObj)) \
    X(GetCommandStatusList, (UO, CommandsStatusId), (OO, StatusListObj)) \
    X(AddCommand, (TI, Name)) \
    X(DeleteCommand, (TI, Name)) \
    X(MoveCommandUp, (TI, Name)) \
    X(MoveCommandDown, (TI, Name)) \
    X(GetCommandObj, (TI, Name), (OO, CommandObj)) \
    X(SetCommandObj, (TI, Name), (OI, CommandObj)) \
    X(StartCommand, (TI, Name), (UI, StartMode), (UI, DebugLevel), (UO, TaskId)) \
    X(PauseCommand, (TI, Name)) \
    X(ResumeCommand, (TI, Name)) \
    X(StopCommand, (TI, Name)) \
    X(SetCommandPerfMode, (TI, Name), (UI, PerfMode)) \
    /* tasks */ \
    X(GetTaskStatusLabels, (UI, TaskId), (OO, StatusLabels)) \
    X(PauseTask, (UI, TaskId)) \
    X(ResumeTask, (UI, TaskId)) \
    X(StopTask, (UI, TaskId)) \
    X(StopAllTasks) \
    /* results */ \
    X(GetCommandResultsObj, (TI, CommandName), (OO, ResultsObj)) \
    X(GetCommandErrorsObj, (TI, CommandName), (OO, ErrorsObj)) \
    X(GetCommandReportObj, (TI, CommandName), (OO, ReportObj)) \
    /* reports */ \
    X(GetReportIndexObj, (UI, ReportsMode), (OO, ReportsIndexObj)) \
    X(GetReportInfoObj, (UI, ReportId), (OO, ReportInfoObj)) \
    X(GetReportObj, (UI, ReportsMode), (UI, ReportId), (OO, ReportObj)) \
    X(GetReportFileName, (UI, ReportId), (TO, ReportFileName)) \
    X(GetNextReportFileName, (TO, ReportFileName)) \
    X(IsReportExists, (UI, ReportsMode), (TI, Date), (TI, Time), (TI, HostName), (TI, Label), (TI, InputSignature), \
      (UO, ReportId)) \
    X(GetReportInfo, (UI, ReportsMode), (UI, ReportId), (UO, Status), (TO, Date), (TO, Time), (UO, DupFiles)) \
    X(AddReportObj, (UI, ReportsMode), (OI, ReportObj), (UO, pStatus), (UO, pReportId)) \
    X(ImportReport, (UI, ReportsMode), (TI, FileName), (UO, pStatus), (UO, pReportId)) \
    X(DeleteReport, (UI, ReportsMode), (UI, ReportId)) \
    /* report views */ \
    X(AddReportView, (UI, ReportsMode), (UI, FilterActive), (UI, FilterMode), (UI, FilterOperator), \
      (TI, FilterValue), (UO, ViewId)) \
    X(AnalyzeReports, (UI, ViewId), (UI, AnalysisMode)) \
    X(GetReportViewObj, (UI, ViewId), (OO, ViewObj)) \
    X(DeleteReportView, (UI, ViewId)) \
    /* periodic jobs */ \
    X(IsPeriodicJobExists, (TI, JobName), (UO, Status)) \
    X(GetPeriodicJobsObj, (OO, PeriodicJobs)) \
    X(AddPeriodicJobObj, (TI, JobName), (OI, PeriodicJob)) \
    X(GetPeriodicJobObj, (UI, JobId), (OO, PeriodicJob)) \
    X(SetPeriodicJobObj, (UI, JobId), (OI, PeriodicJob)) \
    X(DeletePeriodicJob, (UI, JobId)) \
    X(DeleteAllPeriodicJobs) \
    /* batch commands */ \
    X(GetBatchCommandsIndex, (OO, BatchCommandsIndex)) \
    X(IsBatchCommandExists, (TI, CommandName), (UO, Status)) \
    X(AddBatchCommandObj, (TI, CommandName), (OI, BatchCommand)) \
    X(GetBatchCommandObj, (TI, CommandName), (OO, BatchCommand)) \
    X(SetBatchCommandObj, (TI, CommandName), (OI, BatchCommand)) \
    X(StartBatchCommand, (TI, CommandName), (OO, TaskListObj)) \
    X(StopBatchCommand, (TI, CommandName)) \
    X(GetBatchCommandTasks, (TI, CommandName), (OO, TaskListObj)) \
    X(GetBatchCommandStatus, (TI, CommandName), (UO, SessionId), (UO, ProcessStatus), (UO, TasksStatus), \
      (UO, SubmittedTasks), (UO, CompletedTasks), (UO, ErrorTasks)) \
    X(DeleteBatchCommand, (TI, CommandName)) \
    X(DeleteAllBatchCommands) \
    /* network drives and shares */ \
    X(ConnectNetworkDrive, (TI, LocalName), (TI, RemoteName), (TI, UserName), (TI, Password), (UO, Status), \
      (UO, ErrorCode)) \
    X(DisconnectNetworkDrive, (TI, ResourceName), (UI, Force), (UO, Status), (UO, ErrorCode)) \
    X(GetAvailableDiskLetters, (OO, Letters)) \
    X(GetNetShareList, (OO, NetShareListObj)) \
    X(SetNetShareList, (OI, NetShareListObj)) \
    /* space monitors */ \
    X(GetSpaceMonitorListObj, (OO, SpaceMonListObj), (UI, AddRuntimeData)) \
    X(GetSpaceMonitorsStatusObj, (OO, MonitorsStatus)) \
    X(AddSpaceMonitorObj, (OI, SpaceMonObj)) \
    X(SetSpaceMonitorObj, (UI, MonitorId), (OI, SpaceMonObj)) \
    X(GetSpaceMonitorObj, (UI, MonitorId), (UI, AddRuntimeData), (OO, SpaceMonObj)) \
    X(EnableSpaceMonitor, (UI, MonitorId), (UI, Status)) \
    X(EnableAllSpaceMonitors, (UI, Status), (UO, MonitorCount)) \
    X(MoveSpaceMonitorUp, (UI, MonitorId)) \
    X(MoveSpaceMonitorDown, (UI, MonitorId)) \
    X(DeleteSpaceMonitor, (UI, MonitorId)) \
    X(DeleteAllSpaceMonitors) \
    /* users */ \
    X(GetUserListObj, (OO, UserListObj)) \
    X(IsUserExists, (TI, UserName), (UO, Status)) \
    X(AddUser, (TI, UserName), (TI, Password), (UI, Permissions), (UO, UserId)) \
    X(GetUserObj, (TI, UserName), (OO, UserObj)) \
    X(SetUserObj, (TI, UserName), (OI, UserObj)) \
    X(MoveUserUp, (TI, UserName)) \
    X(MoveUserDown, (TI, UserName)) \
    X(DeleteUser, (TI, UserName)) \
    X(DeleteAllUsers)
// clang-format on

// Applies F(index, param) to each parameter tuple, separated by commas (up to 10 parameters).
#define NORV_OP_EACH(F, ...)                                                                                 \
    __VA_OPT__(NORV_OP_PICK(__VA_ARGS__, NORV_OP_E10, NORV_OP_E9, NORV_OP_E8, NORV_OP_E7, NORV_OP_E6,        \
                            NORV_OP_E5, NORV_OP_E4, NORV_OP_E3, NORV_OP_E2, NORV_OP_E1)(F, 0, __VA_ARGS__))
// Picks the NORV_OP_E macro that matches the parameter count. The parameters come first and push
// the names E10 to E1 to the right, so that the eleventh place, M, falls on the matching one. With
// (TI, Name), (UO, Status) the two tuples take a1 and a2, E10 to E3 take a3 to a10, M is E2, and
// E1 is left over. A tuple counts as one argument because its commas sit inside parentheses. An
// operation without parameters does not get here, since __VA_OPT__ drops the whole call.
#define NORV_OP_PICK(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, M, ...) M
// Ends the chain without a trailing comma, so the result can stand as it is in a parameter list or
// a braced initialiser.
#define NORV_OP_E1(F, i, a) F(i, a)
// Each count needs a macro of its own because the preprocessor does not expand a macro again
// inside its own expansion. GetServerInfo gives F(0, (TO, ServerVersion)), F((0 + 1), (TO,
// ServerHostName)).
#define NORV_OP_E2(F, i, a, ...) F(i, a), NORV_OP_E1(F, (i + 1), __VA_ARGS__)
// The index grows as text: the third parameter gets ((0 + 1) + 1), which the compiler evaluates to
// 2. F can use it as a value but cannot paste it into a name.
#define NORV_OP_E3(F, i, a, ...) F(i, a), NORV_OP_E2(F, (i + 1), __VA_ARGS__)
#define NORV_OP_E4(F, i, a, ...) F(i, a), NORV_OP_E3(F, (i + 1), __VA_ARGS__)
#define NORV_OP_E5(F, i, a, ...) F(i, a), NORV_OP_E4(F, (i + 1), __VA_ARGS__)
#define NORV_OP_E6(F, i, a, ...) F(i, a), NORV_OP_E5(F, (i + 1), __VA_ARGS__)
// For the seven parameters of GetDirectory, Path goes to F here and the other six pass on in
// order.
#define NORV_OP_E7(F, i, a, ...) F(i, a), NORV_OP_E6(F, (i + 1), __VA_ARGS__)
#define NORV_OP_E8(F, i, a, ...) F(i, a), NORV_OP_E7(F, (i + 1), __VA_ARGS__)
#define NORV_OP_E9(F, i, a, ...) F(i, a), NORV_OP_E8(F, (i + 1), __VA_ARGS__)
// Needed by SetupSmtpServer, whose ten parameters get the indexes 0 to 9. An eleventh parameter
// would itself land on M and break the expansion; it takes a NORV_OP_E11, a further place in
// NORV_OP_PICK and in its call, and a larger kMaxOpParams.
#define NORV_OP_E10(F, i, a, ...) F(i, a), NORV_OP_E9(F, (i + 1), __VA_ARGS__)

// Parameter declarations of an operation's signature.
#define NORV_OP_DECL(i, p) NORV_OP_DECL_ p
// NORV_OP_DECL writes the tuple directly after this name, which turns it into the argument list:
// (UO, Status) becomes NORV_OP_DECL_UO(Status), that is uint32_t* Status. A new kind needs a macro
// below and an OpKind_ value, whose place up to or after OpKind_OI decides whether it counts as
// input.
#define NORV_OP_DECL_(kind, name) NORV_OP_DECL_##kind(name)
// Here and in the macros below the name comes last, so an empty argument leaves a bare type;
// NorvaleUnbacked.cpp uses that for unnamed parameters.
#define NORV_OP_DECL_TI(n) const char* n
// The same C++ type as TI, so changing a parameter between the two leaves the signature alone and
// shows only in the kind the table records.
#define NORV_OP_DECL_PI(n) const char* n
#define NORV_OP_DECL_UI(n) uint32_t n
// One pointer level passes an object in, two hand one back, so an override written for the wrong
// direction does not compile.
#define NORV_OP_DECL_OI(n) ZOA_ConfigObj* n
// The signature carries no buffer length, so whoever writes the text has to keep to the size given
// for this kind.
#define NORV_OP_DECL_TO(n) char* n
#define NORV_OP_DECL_UO(n) uint32_t* n
// GetServerCounters takes uint32_t* for TotalFiles but uint64_t* for TotalSpace; mixing them up
// does not compile.
#define NORV_OP_DECL_QO(n) uint64_t* n
// Outputs need not follow the inputs: GetSpaceMonitorListObj takes ZOA_ConfigObj**
// SpaceMonListObj, then uint32_t AddRuntimeData. Code that walks the parameters has to test the
// kind of each one.
#define NORV_OP_DECL_OO(n) ZOA_ConfigObj** n
