/*
 * Runs the command-line tool: it parses the arguments, loads the configuration and calls one
 * command handler. ProcessCommandLine() drives this. It lends its command table to GetOptionKind()
 * through m_commands while the arguments are parsed, then walks the same table for the first
 * command present. ParseFailed() keeps the reason for a rejected line until ProcessCommandLine()
 * prints it above the usage text. Results are 1 for success and 0 for failure, and a stop signal
 * or m_failedWork turns a handler's 1 into 0.
 */
#include "console/ZOA_Norvale.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_Types.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The usage text, one printf per string.
const char* const kNorvaleUsage[] = {
    "\nCommand Line Syntax:\n\n\n",
    "norvale -execute <Command Name>\n\n",
    "\tExecutes the specified duplicate files search command.\n\n\n",
    "norvale -search -dir <Directory 1> ... [Directory X]\n\n",
    "\tSearches duplicate files in the specified disks, directories or network shares.\n\n\n",
    "norvale -search -server <HostName1;HostName2;HostNameX>\n\n",
    "\tSearches duplicate files in all network shares in the specified servers and/or NAS storage "
    "devices.\n\n\n",
    "norvale -search -network\n\n",
    "\tSearches duplicate files in all network shares in all servers and/or NAS storage devices on the "
    "network.\n\n\n",
    "\nNorvale Server Commands:\n\n\n",
    "norvale -server_show_commands\n\n",
    "\tShows duplicate files search commands configured in Norvale Server.\n\n",
    "norvale -server_start_command <Command Name> [ -active ]\n\n",
    "\tStarts the specified duplicate files search command.\n\n",
    "norvale -server_start_all_commands [ -active ]\n\n",
    "\tStarts all duplicate files search commands.\n\n",
    "norvale -server_stop_command <Command Name>\n\n",
    "\tStops the specified duplicate files search command.\n\n",
    "norvale -server_stop_all_commands\n\n",
    "\tStops all duplicate files search commands.\n\n",
    "norvale -server_command_status <Command Name>\n\n",
    "\tShows the current status of a duplicate files search command.\n\n",
    "norvale -server_command_errors <Command Name>\n\n",
    "\tShows process errors for a duplicate files search command.\n\n",
    "norvale -server_delete_command <Command Name>\n\n",
    "\tDeletes the specified duplicate files search command.\n\n",
    "norvale -server_delete_all_commands\n\n",
    "\tDeletes all duplicate files search commands.\n\n",
    "norvale -server_show_reports\n\n",
    "\tShows duplicate files reports saved in the Norvale reports database.\n\n",
    "norvale -server_export_reports -reports_dir <Directory>\n\n",
    "\tExports duplicate files reports to the specified directory.\n\n",
    "norvale -server_import_reports -reports_dir <Directory>\n\n",
    "\tImports duplicate files reports from the specified directory.\n\n",
    "norvale -server_archive_old_reports -reports_dir <Directory>\n\n",
    "\tArchives old duplicate files reports to the specified directory.\n\n",
    "norvale -server_archive_all_reports -reports_dir <Directory>\n\n",
    "\tArchives all duplicate files reports to the specified directory.\n\n",
    "norvale -server_delete_old_reports\n\n",
    "\tDeletes old duplicate files reports from the Norvale reports database.\n\n",
    "norvale -server_delete_all_reports\n\n",
    "\tDeletes all duplicate files reports from the Norvale reports database.\n\n",
    "norvale -server_delete_report -id <Report Id>\n\n",
    "\tDeletes the specified duplicate files report from the Norvale reports database.\n\n",
    "norvale -server_analyze_hosts [ -save_pdf_report <File Name> ]\n\n",
    "\tShows the number of duplicate files per host.\n\n",
    "norvale -server_batch_search -command <Command Name> -server <Server1;Server2;ServerX>\n\n",
    "\tPerforms batch duplicate files search operation.\n\n",
    "norvale -server_map_network_share -drive_letter <Drive Letter> -share_name <Share Name> -share_user "
    "<User Name> -share_password <Password>\n\n",
    "\tMaps a network share for the Norvale service.\n\n\n",
    "norvale -server_status\n\n",
    "\tShows the current Norvale Server status.\n\n",
    "norvale -server_debug_log\n\n",
    "\tShows the Norvale Server debug log.\n\n",
    "norvale -server_export_config <File Name>\n\n",
    "\tExports the Norvale Server configuration to the specified file.\n\n\n",
    "norvale -server_import_config <File Name>\n\n",
    "\tImports the Norvale Server configuration from the specified file.\n\n\n",
    "\nMiscellaneous Commands:\n\n\n",
    "norvale -help\n\n",
    "\tShows the command line usage information.\n\n\n",
    "norvale -v\n\n",
    "\tShows the major version, minor version and revision.\n\n",
    "\nOptional arguments:\n\n",
    "\t-save_html_summary [ File Name ]\n\n",
    "\tSaves an HTML summary report to the specified file.\n\n",
    "\t-save_html_report [ File Name ]\n\n",
    "\tSaves an HTML report to the specified file.\n\n",
    "\t-save_pdf_summary [ File Name ]\n\n",
    "\tSaves a PDF summary report to the specified file.\n\n",
    "\t-save_pdf_report [ File Name ]\n\n",
    "\tSaves a PDF report to the specified file.\n\n",
    "\t-save_excel_summary [ File Name ]\n\n",
    "\tSaves an Excel summary report to the specified file.\n\n",
    "\t-save_excel_report [ File Name ]\n\n",
    "\tSaves an Excel report to the specified file.\n\n",
    "\t-save_text_summary [ File Name ]\n\n",
    "\tSaves a text summary report to the specified file.\n\n",
    "\t-save_text_report [ File Name ]\n\n",
    "\tSaves a text report to the specified file.\n\n",
    "\t-save_csv_summary [ File Name ]\n\n",
    "\tSaves a CSV summary report to the specified file.\n\n",
    "\t-save_csv_report [ File Name ]\n\n",
    "\tSaves a CSV report to the specified file.\n\n",
    "\t-save_xml_summary [ File Name ]\n\n",
    "\tSaves an XML summary report to the specified file.\n\n",
    "\t-save_xml_report [ File Name ]\n\n",
    "\tSaves an XML report to the specified file.\n\n",
    "\t-save_report [ File or Directory Name ]\n\n",
    "\tSaves a report to the Norvale native report format.\n\n",
    "\t-save_to_database\n\n",
    "\tSaves detected duplicate files to the specified SQL database.\n\n",
    "\t-show_users\n\n",
    "\tEnables processing and display of duplicate files user names.\n\n",
    "\t-batch\n\n",
    "\tEnables the batch duplicate files search mode and generates\n",
    "\tan individual report for each processed disk or network share.\n\n",
    "\t-title <Report Title>\n\n",
    "\tSets a custom report title.\n\n",
    "\t-label <Report Label>\n\n",
    "\tSets a custom report label.\n\n",
    "\t-compress\n\n",
    "\tInstructs to export a GZ compressed report file.\n\n",
    "\t-max_set <Max Duplicate File Sets>\n\n",
    "\tSpecifies the maximum number of duplicate file sets (default is 10,000).\n\n",
    "\t-streams <1 ... 16>\n\n",
    "\tSpecifies the number of duplicate files detection threads.\n\n",
    "\t-scanners <1 ... 16>\n\n",
    "\tSpecifies the maximum number of dir scan threads.\n\n",
    "\t-perf <FULL | MEDIUM | LOW>\n\n",
    "\tFULL\t- Full-speed duplicate files detection\n",
    "\tMEDIUM\t- Medium-speed duplicate files detection\n",
    "\tLOW\t- Low-speed duplicate files detection\n\n"};

// Pairs an option with the way its argument is read: a plain switch, a required value, an optional
// value or a list of inputs. GetOptionKind() searches these rows before it looks at the command
// table.
struct NorvaleOptionKind {
    // Stored without the leading dash, so -max_set is listed as max_set. The lookup uses strcmp(),
    // so case counts and a shortened name such as max does not match.
    const char* name;
    // One of the ZOA_CMD_OPTION_ values. No row uses ZOA_CMD_OPTION_UNKNOWN, because
    // GetOptionKind() returns that to say that no row matched.
    uint32_t kind;
};

// Every option that a command, a handler or the engine reads, besides the command names of the
// table; any other option fails the parse, so that a misspelt output option is not dropped.
const NorvaleOptionKind kNorvaleOptionKinds[] = {
    {"dir", ZOA_CMD_OPTION_INPUTS},
    {"search", ZOA_CMD_OPTION_SWITCH},
    {"show_commands", ZOA_CMD_OPTION_SWITCH},
    {"help", ZOA_CMD_OPTION_SWITCH},
    {"v", ZOA_CMD_OPTION_SWITCH},
    {"batch", ZOA_CMD_OPTION_SWITCH},
    {"network", ZOA_CMD_OPTION_SWITCH},
    {"compress", ZOA_CMD_OPTION_SWITCH},
    {"show_users", ZOA_CMD_OPTION_SWITCH},
    {"execute_actions", ZOA_CMD_OPTION_SWITCH},
    {"no_results", ZOA_CMD_OPTION_SWITCH},
    {"load_users", ZOA_CMD_OPTION_SWITCH},
    {"save_to_database", ZOA_CMD_OPTION_SWITCH},
    {"active", ZOA_CMD_OPTION_SWITCH},
    {"execute", ZOA_CMD_OPTION_VALUE},
    {"batch_execute", ZOA_CMD_OPTION_VALUE},
    {"validate_report", ZOA_CMD_OPTION_VALUE},
    {"server", ZOA_CMD_OPTION_VALUE},
    {"title", ZOA_CMD_OPTION_VALUE},
    {"label", ZOA_CMD_OPTION_VALUE},
    {"host", ZOA_CMD_OPTION_VALUE},
    {"perf", ZOA_CMD_OPTION_VALUE},
    {"scan_mode", ZOA_CMD_OPTION_VALUE},
    {"streams", ZOA_CMD_OPTION_VALUE},
    {"scanners", ZOA_CMD_OPTION_VALUE},
    {"max_set", ZOA_CMD_OPTION_VALUE},
    {"debug", ZOA_CMD_OPTION_VALUE},
    // The self-test: repetitions, the one test or the range of tests to run, the database test.
    {"i", ZOA_CMD_OPTION_VALUE},
    {"single_test", ZOA_CMD_OPTION_VALUE},
    {"start_test", ZOA_CMD_OPTION_VALUE},
    {"stop_test", ZOA_CMD_OPTION_VALUE},
    {"test_database", ZOA_CMD_OPTION_SWITCH},
    // Report outputs: an optional file name.
    {"save_html_report", ZOA_CMD_OPTION_OPTIONAL},
    {"save_html_summary", ZOA_CMD_OPTION_OPTIONAL},
    {"save_text_report", ZOA_CMD_OPTION_OPTIONAL},
    {"save_text_summary", ZOA_CMD_OPTION_OPTIONAL},
    {"save_csv_report", ZOA_CMD_OPTION_OPTIONAL},
    {"save_csv_summary", ZOA_CMD_OPTION_OPTIONAL},
    {"save_xml_report", ZOA_CMD_OPTION_OPTIONAL},
    {"save_xml_summary", ZOA_CMD_OPTION_OPTIONAL},
    {"save_pdf_report", ZOA_CMD_OPTION_OPTIONAL},
    {"save_pdf_summary", ZOA_CMD_OPTION_OPTIONAL},
    {"save_excel_report", ZOA_CMD_OPTION_OPTIONAL},
    {"save_excel_summary", ZOA_CMD_OPTION_OPTIONAL},
    {"save_report", ZOA_CMD_OPTION_OPTIONAL},
    // Read by the search engine from the options object.
    {"exclude_dir", ZOA_CMD_OPTION_OPTIONAL},
    {"max_dup_set", ZOA_CMD_OPTION_OPTIONAL},
    {"mtq2_min_length", ZOA_CMD_OPTION_OPTIONAL},
    {"l", ZOA_CMD_OPTION_OPTIONAL},
    {"signature_type", ZOA_CMD_OPTION_OPTIONAL},
    // Options of the server commands in the usage text: with them such a command still says
    // that this build does not carry it.
    {"reports_dir", ZOA_CMD_OPTION_OPTIONAL},
    {"id", ZOA_CMD_OPTION_OPTIONAL},
    {"command", ZOA_CMD_OPTION_OPTIONAL},
    {"drive_letter", ZOA_CMD_OPTION_OPTIONAL},
    {"share_name", ZOA_CMD_OPTION_OPTIONAL},
    {"share_user", ZOA_CMD_OPTION_OPTIONAL},
    {"share_password", ZOA_CMD_OPTION_OPTIONAL},
    // The server connection and the server commands carried by this build.
    {"port", ZOA_CMD_OPTION_VALUE},
    {"user", ZOA_CMD_OPTION_VALUE},
    {"password", ZOA_CMD_OPTION_VALUE},
    {"user_name", ZOA_CMD_OPTION_VALUE},
    {"user_password", ZOA_CMD_OPTION_VALUE},
    {"user_permissions", ZOA_CMD_OPTION_VALUE},
    {"server_about", ZOA_CMD_OPTION_SWITCH},
    {"server_status", ZOA_CMD_OPTION_SWITCH},
    {"server_debug_log", ZOA_CMD_OPTION_SWITCH},
    {"server_clear_debug_log", ZOA_CMD_OPTION_SWITCH},
    {"server_export_config", ZOA_CMD_OPTION_VALUE},
    {"server_import_config", ZOA_CMD_OPTION_VALUE},
    {"server_show_users", ZOA_CMD_OPTION_SWITCH},
    {"server_add_user", ZOA_CMD_OPTION_SWITCH},
    {"server_delete_user", ZOA_CMD_OPTION_SWITCH},
    {"server_delete_all_users", ZOA_CMD_OPTION_SWITCH},
    {"server_show_commands", ZOA_CMD_OPTION_SWITCH},
    // The commands that name a stored command: without a name they say so, and never take the
    // next option for one.
    {"server_add_command", ZOA_CMD_OPTION_OPTIONAL},
    {"server_command_status", ZOA_CMD_OPTION_OPTIONAL},
    {"server_start_command", ZOA_CMD_OPTION_OPTIONAL},
    {"server_pause_command", ZOA_CMD_OPTION_OPTIONAL},
    {"server_resume_command", ZOA_CMD_OPTION_OPTIONAL},
    {"server_stop_command", ZOA_CMD_OPTION_OPTIONAL},
    {"server_execute_command", ZOA_CMD_OPTION_OPTIONAL},
    {"server_delete_command", ZOA_CMD_OPTION_OPTIONAL},
    {"mode", ZOA_CMD_OPTION_VALUE},
    // The batch search over servers: where each task's report is saved, in which format.
    {"save_html_reports", ZOA_CMD_OPTION_VALUE},
    {"save_pdf_reports", ZOA_CMD_OPTION_VALUE},
    {"save_text_reports", ZOA_CMD_OPTION_VALUE},
    {"save_csv_reports", ZOA_CMD_OPTION_VALUE},
    {"save_xml_reports", ZOA_CMD_OPTION_VALUE},
    {"server_command_debug_status", ZOA_CMD_OPTION_OPTIONAL},
    {"server_start_all_commands", ZOA_CMD_OPTION_SWITCH},
    {"server_stop_all_commands", ZOA_CMD_OPTION_SWITCH},
    {"server_delete_all_commands", ZOA_CMD_OPTION_SWITCH},
};

} // namespace

// The object becomes valid here only after the base tool, both configurations and the engine have
// reported themselves valid. The qualified call asks the base class's own IsValid() and bypasses
// an override. No configuration is loaded yet; ProcessCommandLine() does that once the arguments
// have parsed.
ZOA_Norvale::ZOA_Norvale() : ZOA_CmdTool("Norvale") {
    if (!ZOA_CmdTool::IsValid() || !m_config.IsValid() || !m_userConfig.IsValid() || !m_engine.IsValid())
        return;
    m_valid = 1;
}

ZOA_Norvale::~ZOA_Norvale() {
    m_inputs.Clear();
}

// Searches the fixed option rows first and the command names second. The order matters for a name
// found in both: server_export_config gets ZOA_CMD_OPTION_VALUE from its option row, while
// server_test, which is only a command, falls through to ZOA_CMD_OPTION_OPTIONAL.
uint32_t ZOA_Norvale::GetOptionKind(const char* name) {
    for (const NorvaleOptionKind& o : kNorvaleOptionKinds) {
        if (std::strcmp(o.name, name) == 0) return o.kind;
    }
    // m_commands points to the table only while ProcessCommandLine() is parsing. After that it is
    // null and this loop is skipped, so a name known only as a command, such as test, would then
    // come back as unknown. The table carries no count; the row with a null handler ends it.
    for (const CommandEntry* entry = m_commands; entry && entry->handler; ++entry) {
        if (std::strcmp(entry->name, name) == 0) return ZOA_CMD_OPTION_OPTIONAL;
    }
    // A new option needs a row in the option table or in the command table, or it ends up here and
    // is treated as unknown.
    return ZOA_CMD_OPTION_UNKNOWN;
}

// Records the failure without printing, so that ProcessCommandLine() can choose the order of
// verdict, reason and usage text. unknownOption decides whether the "Invalid Command Line" verdict
// appears above the reason. A second call replaces what the first one stored.
void ZOA_Norvale::ParseFailed(const std::string& why, bool unknownOption) {
    m_parseError = why;
    m_unknownOption = unknownOption;
}

// fputs() adds no newline and does not interpret percent signs, so each string must bring its own
// line breaks. The result is 1 because -help is a command that succeeds; ProcessCommandLine()
// ignores it on its error paths and returns 0 itself.
int ZOA_Norvale::ShowUsage() {
    for (const char* line : kNorvaleUsage)
        std::fputs(line, stdout);
    return 1;
}

// Has nothing left to print, since ProcessCommandLine() writes the version line before any handler
// runs. The handler is still needed: it gives -v a row in the command table, so the run ends with
// 1 and not as an invalid command line.
int ZOA_Norvale::ShowVersion() {
    return 1;
}

// Tells a caller whether to give up its work: 0 while no stop is signalled, else 1. m_stopTold
// limits the message to one line, so repeated checks during one run do not print it again.
int ZOA_Norvale::Interrupted() {
    if (!norv::StopSignalled()) return 0;
    if (!m_stopTold) std::printf("Operation Canceled.\n");
    m_stopTold = 1;
    return 1;
}

// Loads the product configuration first, because the user configuration is initialised from it. A
// product configuration that fails to load ends the run. A user configuration that fails to load
// is replaced by defaults, which are either saved or kept in memory only, and the run goes on with
// 1.
int ZOA_Norvale::LoadConfiguration() {
    if (!m_config.Init(ZOA_NORVALE_PRODUCT_ID) || !m_config.LoadConfig()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to load product configuration.");
        return 0;
    }
    if (!m_userConfig.Init(&m_config, nullptr)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to load user configuration file.");
        return 0;
    }
    // Starts at 0 so that a load that fails without setting a code is not mistaken for a missing
    // file and still gets the warning below.
    uint32_t error = 0;
    if (m_userConfig.LoadConfig(&m_config, &error)) return 1;
    // Only a missing file, or a damaged one whose copy is safe, is replaced by the defaults; any
    // other stays as it is, and this run has the defaults in memory only.
    const int replace = m_userConfig.MayReplaceStoredFile();
    // Three cases meet here. A stored file that must not be replaced gets a warning with its name
    // and problem. A replaceable file that was found but did not load gets the corruption warning.
    // A missing file, reported as ZOA_ERR_CONFIG_NOT_FOUND, passes silently.
    if (!replace) {
        ZOA_REPORT(ZOA_LEVEL_WARNING,
                   "The user configuration file is left as it is - %s: %s.\nThis run uses the default "
                   "configuration, which is not saved.",
                   m_userConfig.GetConfigFileName(), m_userConfig.GetLoadProblem());
    } else if (error != ZOA_ERR_CONFIG_NOT_FOUND) {
        // A first run has no file yet: it gets the defaults without a warning.
        ZOA_REPORT(ZOA_LEVEL_WARNING, "User configuration file is corrupted.\nReseting the current user "
                                      "profile to the default configuration.");
    }
    // Both the saved and the memory-only case need the defaults, so this runs for either. Init()
    // is called again before InitDefConfig(), so the defaults are built on a newly initialised
    // object and not on the one the failed load used.
    if (!m_userConfig.Init(&m_config, nullptr) || !m_userConfig.InitDefConfig(&m_config)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to reset user configuration file.");
        return 0;
    }
    // This return has to come before SaveConfig(): falling through would write the defaults over a
    // stored file that was just reported as left alone. KeepInMemoryOnly() also receives the
    // reason, built from the load problem.
    if (!replace) {
        m_userConfig.KeepInMemoryOnly(
            (std::string("the stored file was left as it is, since ") + m_userConfig.GetLoadProblem())
                .c_str());
        return 1;
    }
    // Reached only when the stored file is missing or may be replaced. Defaults that cannot be
    // saved count as a failure here, unlike the memory-only case, which never tries to save.
    if (!m_userConfig.SaveConfig()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to reset user configuration file.");
        return 0;
    }
    return 1;
}

// Takes one run from the raw arguments to its result. Parsing comes first, so a rejected line
// touches no configuration; the configuration comes next, and then a single handler. Returns the
// handler's result, or 0 when parsing or loading fails, no command is named, work has failed or a
// stop was signalled.
int ZOA_Norvale::ProcessCommandLine(int argc, char** argv) {
    // The table's order decides which command runs when several are given.
    const CommandEntry table[] = {
        {"search", &ZOA_Norvale::Search},
        {"execute", &ZOA_Norvale::Execute},
        {"batch_execute", &ZOA_Norvale::BatchExecute},
        {"validate_report", &ZOA_Norvale::ValidateReport},
        {"test", &ZOA_Norvale::RunTest},
        {"show_commands", &ZOA_Norvale::ShowCommands},
        {"help", &ZOA_Norvale::ShowUsage},
        {"v", &ZOA_Norvale::ShowVersion},
        {"server_about", &ZOA_Norvale::ServerAbout},
        {"server_status", &ZOA_Norvale::ServerStatus},
        {"server_debug_log", &ZOA_Norvale::ServerDebugLog},
        {"server_clear_debug_log", &ZOA_Norvale::ServerClearDebugLog},
        {"server_show_commands", &ZOA_Norvale::ServerShowCommands},
        {"server_add_command", &ZOA_Norvale::ServerAddCommand},
        {"server_command_status", &ZOA_Norvale::ServerCommandStatus},
        {"server_command_debug_status", &ZOA_Norvale::ServerCommandDebugStatus},
        {"server_start_command", &ZOA_Norvale::ServerStartCommand},
        {"server_start_all_commands", &ZOA_Norvale::ServerStartAllCommands},
        {"server_pause_command", &ZOA_Norvale::ServerPauseCommand},
        {"server_resume_command", &ZOA_Norvale::ServerResumeCommand},
        {"server_stop_command", &ZOA_Norvale::ServerStopCommand},
        {"server_stop_all_commands", &ZOA_Norvale::ServerStopAllCommands},
        {"server_execute_command", &ZOA_Norvale::ServerExecuteCommand},
        {"server_delete_command", &ZOA_Norvale::ServerDeleteCommand},
        {"server_delete_all_commands", &ZOA_Norvale::ServerDeleteAllCommands},
        {"server_export_reports", &ZOA_Norvale::ServerExportReports},
        {"server_import_reports", &ZOA_Norvale::ServerImportReports},
        {"server_show_reports", &ZOA_Norvale::ServerShowReports},
        {"server_archive_old_reports", &ZOA_Norvale::ServerArchiveOldReports},
        {"server_archive_all_reports", &ZOA_Norvale::ServerArchiveAllReports},
        {"server_delete_old_reports", &ZOA_Norvale::ServerDeleteOldReports},
        {"server_delete_all_reports", &ZOA_Norvale::ServerDeleteAllReports},
        {"server_delete_report", &ZOA_Norvale::ServerDeleteReport},
        {"server_analyze_hosts", &ZOA_Norvale::ServerAnalyzeHosts},
        {"server_analyze_users", &ZOA_Norvale::ServerAnalyzeUsers},
        {"server_map_network_share", &ZOA_Norvale::ServerMapNetworkShare},
        {"server_batch_search", &ZOA_Norvale::ServerBatchSearch},
        {"server_batch_search_test", &ZOA_Norvale::ServerBatchSearchTest},
        {"server_export_config", &ZOA_Norvale::ServerExportConfig},
        {"server_import_config", &ZOA_Norvale::ServerImportConfig},
        {"server_show_users", &ZOA_Norvale::ServerShowUsers},
        {"server_add_user", &ZOA_Norvale::ServerAddUser},
        {"server_delete_user", &ZOA_Norvale::ServerDeleteUser},
        {"server_delete_all_users", &ZOA_Norvale::ServerDeleteAllUsers},
        {"server_test", &ZOA_Norvale::RunServerTest},
        {"", nullptr},
    };

    // Printed before parsing, so a rejected line shows it too. ShowVersion() depends on this line,
    // as it prints nothing itself.
    std::printf("\nNorvale Version %s (%s)\n\n", ZOA_NORVALE_VERSION, ZOA_NORVALE_BUILD_DATE);
    // Must be set before the parse, because GetOptionKind() finds names such as test or
    // server_analyze_hosts only through this table.
    m_commands = table;
    const int parsed = ParseCommandLine(argc, argv, &m_inputs);
    // The table is a local array, so the member must not keep pointing to it after this function
    // returns. Clearing it straight after the parse covers every return below.
    m_commands = nullptr;
    if (!parsed) {
        // A refused input has said why in its own line; the usage text would only bury it.
        if (InputRefused()) return 0;
        // The reason goes under the verdict, before the long usage text that would bury it.
        if (m_unknownOption) std::printf("Invalid Command Line\n\n");
        // Standard output is flushed before the report and standard error after it, so buffered
        // text from one stream does not appear out of order with the other when both go to the
        // same terminal.
        std::fflush(stdout);
        if (!m_parseError.empty()) ZOA_REPORT(5, "%s", m_parseError.c_str());
        std::fflush(stderr);
        ShowUsage();
        return 0;
    }
    // Every command passes through this load, even -help and -v, so a configuration failure ends
    // the run before any handler is reached.
    if (!LoadConfiguration()) return 0;
    InitShareAccess();
    uint32_t debug = 0;
    // The level changes only when the option gives a value; otherwise m_debugLevel keeps what it
    // had. It is set before the dispatch, so the handler already runs with it.
    if (m_options.GetField("debug", &debug)) m_debugLevel = debug;

    // The first row whose option is present wins, whatever the order on the command line: "-help
    // -search -dir X" runs Search(), because search is the first row. A new row's position
    // therefore sets its priority. The loop stops at the null handler, so the empty name of the
    // last row is never looked up.
    for (const CommandEntry* entry = table; entry->handler; ++entry) {
        if (!IsOptionPresent(entry->name)) continue;
        // Set before the call, so that code running under the handler can tell which command it is
        // serving.
        m_currentCommand = entry->name;
        // The handler must finish before m_failedWork and the stop signal are read, as both can
        // change while it runs. The || binds tighter than the ?:, so either one gives 0 even if
        // the handler returned 1. Returning from inside the loop keeps a run to one command.
        const int result = (this->*(entry->handler))();
        // A run stopped by a signal did not do what it was asked.
        return m_failedWork || norv::StopSignalled() ? 0 : result;
    }
    // Reached when the line parsed but named no command. For example, "-title Weekly" is a known
    // option with its value, yet no row of the table matches it.
    std::printf("Invalid Command Line\n\n");
    ShowUsage();
    return 0;
}
