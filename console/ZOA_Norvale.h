// The command processor of the console program: one command per start, picked from a fixed,
// ordered table as the first entry the command line names. It owns the product and user
// configuration that every engine, reporter and loader it builds is given, together with the
// options object of the command line as their parameter object.
//
// Every handler returns 1 on success and 0 on failure; the program's exit code is 0 or 1 from it.
// The program starts no thread of its own: it polls the workers it starts.
#pragma once

#include "console/NorvaleServerClient.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "zum/cmdtool/ZOA_CmdTool.h"
#include "zum/config/ZUM_Config.h"

class ZOA_BatchTask;
class ZOA_DupCommand;
class ZOA_DupReport;
class ZOA_DupReporter;
class ZOA_NorvaleInterface;

// Version and build date that the banner shows.
inline constexpr const char* ZOA_NORVALE_VERSION = "16.9.26";
inline constexpr const char* ZOA_NORVALE_BUILD_DATE = "Mar 21 2025";
// Product identifier whose configuration the console shares.
inline constexpr const char* ZOA_NORVALE_PRODUCT_ID = "norvwin";

class ZOA_Norvale : public ZOA_CmdTool {
public:
    ZOA_Norvale();
    ~ZOA_Norvale() override;

    int ProcessCommandLine(int argc, char** argv) override;
    uint32_t GetOptionKind(const char* name) override;
    void ParseFailed(const std::string& why, bool unknownOption) override;

    // Prints the usage text; 1.
    int ShowUsage();

    // ---- Handlers ----
    int ShowVersion();
    int Search();
    int Execute();
    int BatchExecute();
    int ShowCommands();
    // The self-test over the directories of the option "test".
    int RunTest();
    // The self-test's directories from the option's ';'-separated value, each checked to exist;
    // 0 after printing why there are none to test.
    int ReadTestDirectories(const char* option, ZOA_List<uint32_t>* directories);

    // ---- Local runs ----
    // Lays the command line's search options over a command; 0 (told) on an invalid value.
    int ApplySearchOptions(ZOA_DupCommand* command);
    int SearchInputs(ZOA_DupCommand* command);
    int SearchNetwork(ZOA_DupCommand* command);
    // Credentials of the user configuration's shares, and the terminal prompt for the others.
    void InitShareAccess();
    // Refuses (told) a command whose search or action rules cannot be used as written.
    int CheckRules(ZOA_DupCommand* command);
    int RunSearch(ZOA_DupCommand* command);
    int ExecuteProfile(ZOA_List<uint32_t>* inputs);
    int ExecuteProfileNetwork();
    int ExecuteXmlCommand(const char* path, ZOA_List<uint32_t>* inputs);
    // Waits for the started run and does the work after it; 0 only when the run itself failed.
    int FinishSearch();
    int ShowDupSets(ZOA_DupReport* report);
    int LoadUsers(ZOA_DupReport* report);

    // ---- Report outputs ----
    // Writes every output the command line asks for; 1 when at least one was written.
    int SaveReports();
    int SaveReport(uint32_t format, uint32_t mode, const char* fileName);
    int ExportReport(uint32_t format, uint32_t mode, const char* fileName);
    int SaveReportToDatabase();
    // Polls a started export until it ends; 0 (told) when a stop signal ended it.
    int WaitForReporter(ZOA_DupReporter* reporter, uint32_t interval);
    int ValidateReport();

    // ---- Server commands ----
    // Connects and logs in; on success the caller owns the client.
    int ConnectServer(ZOA_NorvaleInterface** out);
    // The connected client, or null (the reason printed) when the connection failed.
    norv::ServerClientPtr ConnectClient();
    int ServerAbout();
    int ServerStatus();
    int ServerDebugLog();
    int ServerClearDebugLog();
    int ServerExportConfig();
    int ServerImportConfig();
    int ServerShowUsers();
    int ServerAddUser();
    int ServerDeleteUser();
    int ServerDeleteAllUsers();
    int ServerShowCommands();
    int ServerAddCommand();
    int ServerCommandStatus();
    int ServerStartCommand();
    int ServerPauseCommand();
    int ServerResumeCommand();
    int ServerStopCommand();
    int ServerExecuteCommand();
    int ServerDeleteCommand();
    int ServerShowReports();
    int ServerExportReports();
    int ServerImportReports();
    int ServerArchiveOldReports();
    int ServerArchiveAllReports();
    int ServerDeleteOldReports();
    int ServerDeleteAllReports();
    int ServerDeleteReport();
    int ServerMapNetworkShare();
    // Analyses across the server's reports (ZOA_NorvaleAnalyses.cpp): by host or by file owner.
    int ServerAnalyzeHosts();
    int ServerAnalyzeUsers();
    int ServerAnalyze(uint32_t mode);

    // ---- Batch search over servers and the server self-test ----
    // The whole batch search on an open connection; *canceled is 1 after Esc.
    int BatchSearch(ZOA_NorvaleInterface* client, int* canceled);
    int ServerBatchSearch();
    int ServerBatchSearchTest();
    // The self-test against the server of the connection options.
    int RunServerTest();
    int ServerCommandDebugStatus();
    int ServerStartAllCommands();
    int ServerStopAllCommands();
    int ServerDeleteAllCommands();

    // ---- Removal actions ----
    int PreviewActions();
    int ExecuteActions();

private:
    typedef int (ZOA_Norvale::*Handler)();
    struct CommandEntry {
        char name[ZOA_MAX_NAME];
        Handler handler;
    };

    int LoadConfiguration();
    // Prints the server's status object, one field a line (wide: names in 28 columns, else 20).
    int ServerShowStatus(int wide);
    // The current command's own option as the command name; 0 (told) when it is missing.
    int ReadCommandName(char* name, size_t capacity);
    norv::ServerClientPtr ConnectForCommand(char* name, size_t capacity, uint32_t* status, uint32_t* task);
    // Pauses (0), resumes (1) or stops (2) the task of a running command.
    int ServerTaskCommand(uint32_t action);
    // Reads a whole-number option: 1 and *present 0 when absent, 1 and the value when valid, 0
    // (told) when its text is not a number.
    int ReadNumberOption(const char* name, uint32_t* value, int* present);
    // "reports_dir": 0 (told) when it is missing or does not exist; purpose names the command.
    int ReadReportsDir(char* directory, size_t capacity, const char* purpose);
    // "mode": 1 (the report database) for "sql" in any case, else 0.
    uint32_t ReadReportsMode();
    // Archives (downloads, checks, then deletes) or deletes the server's reports, all or the old ones.
    int ServerReportsRun(int archive, int oldOnly);
    // Downloads a stored report into the directory and loads it back; 1 only for a whole report.
    int ArchiveOneReport(ZOA_NorvaleInterface* client, uint32_t reportId, const char* directory);
    // The profile the option "execute" names (exact name); null (told) when there is none.
    ZOA_DupCommand* FindProfile(int network);
    // The "title", "label" and "host" options laid over the engine's report.
    void ApplyReportOverrides();
    int ShowMemoryStatus();
    // Starts a batch command made for this run and follows its tasks until it ends; 0 when a task
    // failed or was canceled.
    int FollowBatch(ZOA_NorvaleInterface* client, const char* name, uint32_t format, const char* extension,
                    const char* reportDir, int* canceled);
    // Prints a finished task with its status and reason, and saves the report of a task that
    // completed when a format was chosen (none: ZOA_NO_ID). A failed task's report is not written.
    int ReportBatchTask(ZOA_NorvaleInterface* client, ZOA_BatchTask* task, uint32_t format,
                        const char* extension, const char* reportDir);
    // 1 once a stop signal came; says "Operation Canceled." the first time.
    int Interrupted();

    ZUM_Config m_config{ZOA_NO_ID};
    ZOA_DupConfigUser m_userConfig{&m_config, &m_options};
    ZOA_DupManager m_engine{&m_config, &m_userConfig, &m_options};
    ZOA_List<uint32_t> m_inputs;
    uint32_t m_debugLevel = 0;
    const char* m_currentCommand = "";
    // The command table while the command line is parsed: its names are options too.
    const CommandEntry* m_commands = nullptr;
    // Set when a requested output or removal action failed: the run then ends with exit code 1.
    int m_failedWork = 0;
    int m_stopTold = 0;
    // Why the command line did not parse, printed before the usage text; an unknown option is an
    // invalid command line.
    std::string m_parseError;
    bool m_unknownOption = false;
};
