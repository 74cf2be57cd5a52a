// Base of the command-line programs: parses the command line into an options object and an
// input list, follows a running process with its progress, and prints results and process errors.
//
// Command line: every option begins with '-' and is stored in the options object as a text field
// named without the dash, holding its value ("" when it has none). How an option takes a value is
// told by GetOptionKind:
//   - a switch never takes one;
//   - a value option takes the next argument, even when it begins with '-' ("-title -x-");
//   - any other option takes the next argument unless it begins with '-';
//   - an inputs option ("-dir") takes every following argument up to the next one beginning with
//     '-'; each becomes an input (item name = absolute path, value 1 for a regular file, else 0);
//   - an unknown option is refused: a tool that names its options says which it reads, so an
//     option that nothing would read (a misspelt report option) fails the parse instead of being
//     dropped.
// An input path keeps the meaning the system gives it: "." and repeated slashes go, and ".." is
// resolved by the system (after a symbolic link it means the target's parent, not the lexical
// one); a path whose ".." part does not resolve is kept as given, so the search reports it.
// An option given twice keeps its last value. The parse fails on an argument that belongs to no
// option, on a bare "-", on an unknown option, on an empty input path and on an inputs option
// without a path.
//
// Progress: on a terminal the running process's status text is printed in place (erased with
// backspaces before the next poll) and Esc cancels the process; elsewhere only the final status
// line is printed, so logs and pipes get no control characters and a script never waits on stdin.
// SIGINT and SIGTERM cancel the followed process as Esc does, once WatchStopSignals has run.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>

class ZOA_ProcessLog;
class ZUM_ProcManager;

// How an option takes its value (GetOptionKind).
inline constexpr uint32_t ZOA_CMD_OPTION_SWITCH = 0;
inline constexpr uint32_t ZOA_CMD_OPTION_VALUE = 1;
inline constexpr uint32_t ZOA_CMD_OPTION_OPTIONAL = 2;
inline constexpr uint32_t ZOA_CMD_OPTION_INPUTS = 3;
inline constexpr uint32_t ZOA_CMD_OPTION_UNKNOWN = 4;

// Milliseconds between two polls of a followed process.
inline constexpr uint32_t ZOA_CMD_POLL_INTERVAL = 200;

class ZOA_CmdTool : public ZOA_Object {
public:
    explicit ZOA_CmdTool(const char* toolName);
    ~ZOA_CmdTool() override;

    // ---- Virtual operations, in slot order ----

    // Fills the options object and the input list (see above); 0 (reported) when the command line
    // cannot be parsed. The input list may be null: inputs are then refused.
    virtual int ParseCommandLine(int argc, char** argv, ZOA_List<uint32_t>* inputs);
    virtual int ParseCommandLine(int argc, char** argv);
    virtual int ProcessCommandLine(int argc, char** argv) = 0;
    // Options the tool does not name take an optional value.
    virtual uint32_t GetOptionKind(const char* name);
    // Says why the command line cannot be parsed (unknownOption: an option the tool does not
    // read); reports it (level 5) unless a tool prints it in its own place.
    virtual void ParseFailed(const std::string& why, bool unknownOption);

    // ---- Running work ----

    // Follows a started process until it is no longer running (Esc on a terminal or a stop signal
    // cancels it), stops it, which gives it its final status (an aborted run's reason with
    // "Operation Aborted"), and prints that status text. 0 when it ended in error, was aborted or
    // canceled.
    int DoProcess(ZUM_ProcManager* process);
    // Prints the named fields of a results object, one per line.
    int ShowResults(ZOA_ConfigObj* results);
    // Prints the entries of a process log, and how many more errors it counted than it kept.
    int ShowProcessErrors(ZOA_ProcessLog* log);

    static const char* GetStatusDescription(uint32_t status) {
        switch (status) {
        case 0:
        case 24:
            return "Error";
        case 1:
        case 22:
        case 23:
            return "Ready";
        case 10:
            return "Idle";
        case 11:
            return "Active";
        case 12:
            return "Paused";
        case 17:
            return "Canceled";
        default:
            return "INV";
        }
    }

    ZOA_ConfigObj* GetOptions() { return &m_options; }
    const char* GetToolName() const { return m_toolName.c_str(); }
    // 1 when the option was given, with or without a value.
    int IsOptionPresent(const char* name);
    // 1 when the last parse failed on an input whose refusal it has already explained in full,
    // so that the usage text would only bury the reason.
    int InputRefused() const { return m_inputRefused ? 1 : 0; }

protected:
    ZOA_ConfigObj m_options{"Options"};

private:
    int StoreOption(const char* name, const char* value);

    std::string m_toolName;
    bool m_inputRefused = false;
};

namespace norv {

// A text that changes in place on a terminal: Show prints it after erasing the previous one with
// backspaces; Finish prints the last text with the trailing blanks that clear a longer earlier
// one. Off a terminal only Finish prints.
class InPlaceText {
public:
    InPlaceText();
    void Show(const char* text);
    void Erase();
    void Finish(const char* text);
    bool IsLive() const { return m_live; }

private:
    bool m_live;
    size_t m_shown = 0;
};

// 1 when the console's Esc key was pressed since the last poll (other keys are read and dropped).
int EscapePressed();

// From now on SIGINT and SIGTERM only note a stop request (the work then stops as on Esc, and its
// temporary files go with it) instead of killing the process midway.
void WatchStopSignals();
// 1 once a stop signal came; it stays so for the rest of the run.
int StopSignalled();

} // namespace norv
