// Command administration on a real norvsrv: every command at once (start, stop, delete), a
// command's debug status, and pausing a run.
#include "NorvsrvFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace norv::test {
namespace {

// Two equal files big enough that hashing them keeps a run busy far longer than any test step
// takes (sparse, so they cost no disk space); a stop ends the run at once.
void WriteSlowTree(const TempDir& tree) {
    // The file is created empty first because resize_file needs an existing one. Each then grows
    // to 64 * 2^30 = 68,719,476,736 bytes. The shift is done in 64 bits, as the value does not fit
    // in 32. Equal size and content of zeros mean that neither file can be ruled out early as a
    // duplicate.
    for (const char* name : {"a/zero1.bin", "b/zero2.bin"}) {
        WriteFile(tree / name, "");
        std::filesystem::resize_file(tree / name, uint64_t(64) << 30);
    }
}

// Two small files with the same 4,000 bytes: a run over them ends quickly and finds 2 files, 1 of
// them a duplicate. Other tests check these figures.
void WriteQuickTree(const TempDir& tree) {
    WriteFile(tree / "one.txt", std::string(4000, 'q'));
    WriteFile(tree / "two.txt", std::string(4000, 'q'));
}

class NorvsrvCommands : public NorvsrvServer {
protected:
    // Waits (bounded) until the command's status line shows the word.
    bool WaitForStatus(const std::string& name, const std::string& word) {
        // The line break belongs to the search text, so the word has to be the whole status and
        // not just the start of a longer one.
        const std::string line = name + " - command is - " + word + "\n";
        // Asks through a new console run each time, with a pause of 100 ms between them. The
        // deadline is looked at only between two runs, so the wait can last slightly longer than
        // 120 seconds. A steady clock keeps changes of the system time out of it.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(100)))
            if (Run({"-server_command_status", name}).out.find(line) != std::string::npos) return true;
        // A time-out is reported and not asserted here, so the caller can still tidy up before it
        // fails.
        return false;
    }
    // Returns nothing because the ASSERT macros of GoogleTest leave the function with a plain
    // return, which a function with a result would not compile.
    void Add(const std::string& name, const TempDir& tree) {
        NorvaleResult r = Run({"-server_add_command", name, "-dir", tree.path()});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
};

TEST_F(NorvsrvCommands, WithoutCommandsTheAllCommandsSayThereIsNothingToDo) {
    const struct {
        const char* command;
        const char* line;
    } cases[] = {
        {"-server_start_all_commands", "No duplicate files search commands to start.\n\n"},
        {"-server_stop_all_commands", "No duplicate files search commands to stop.\n\n"},
        {"-server_delete_all_commands", "No duplicate files search commands to delete.\n\n"},
    };
    // Having nothing to do counts as success, hence status 0 for all three.
    for (const auto& c : cases) {
        NorvaleResult r = Run({c.command});
        EXPECT_EQ(r.status, 0) << c.command << r.out << r.err;
        // The greeting and the message are searched as one text, so nothing may be printed between
        // them. The greeting carries the server's version, which has to be kept in step here and
        // in the other tests that compare it.
        EXPECT_NE(r.out.find(std::string("Connected To: Norvale Server v16.9.26\n\n") + c.line),
                  std::string::npos)
            << c.command << "\n"
            << r.out;
    }
}

TEST_F(NorvsrvCommands, StartStopAndDeleteAllTreatRunningCommandsApart) {
    // The trees are declared before any command uses them and last until the test returns, so the
    // server can read them during every run.
    TempDir slow, quick;
    WriteSlowTree(slow);
    WriteQuickTree(quick);
    // The order of adding matters: the expected texts below name slow first and quick second, in
    // one piece.
    Add("slow", slow);
    Add("quick", quick);

    NorvaleResult r = Run({"-server_start_all_commands"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("slow                         - command started\n"
                         "quick                        - command started\n"),
              std::string::npos)
        << r.out;
    // quick must have ended before the next step, or it would be reported as active instead of
    // being started again. slow is still busy with its large files.
    ASSERT_TRUE(WaitForStatus("quick", "Ready"));

    // A paused command counts as running: started again by none of the handlers, nor deleted.
    r = Run({"-server_pause_command", "slow"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("slow - command paused.\n\n"), std::string::npos) << r.out;
    r = Run({"-server_start_all_commands", "-active"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("slow                         - command already active.\n"
                         "quick                        - command started\n"),
              std::string::npos)
        << r.out;
    // Again quick has to be at rest, because deleting refuses an active command.
    ASSERT_TRUE(WaitForStatus("quick", "Ready"));
    // One refusal does not fail the whole command: quick is deleted, slow is kept, and the status
    // is still 0.
    r = Run({"-server_delete_all_commands"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("slow                         - cannot delete active command.\n"
                         "quick                        - command deleted\n"),
              std::string::npos)
        << r.out;

    // Only slow is left, and it is paused; a stop works from that state too.
    r = Run({"-server_stop_all_commands"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("slow                         - command stopped\n"), std::string::npos) << r.out;
    // The run has to be over before the next stop, which expects to find nothing active.
    ASSERT_TRUE(WaitForStatus("slow", "Canceled"));
    r = Run({"-server_stop_all_commands"});
    EXPECT_NE(r.out.find("slow                         - command is not active.\n"), std::string::npos)
        << r.out;
    // The same request that was refused above now succeeds, since the canceled run no longer holds
    // the command.
    r = Run({"-server_delete_all_commands"});
    EXPECT_NE(r.out.find("slow                         - command deleted\n"), std::string::npos) << r.out;
    EXPECT_NE(Run({"-server_show_commands"}).out.find("No duplicate files search commands configured.\n"),
              std::string::npos);
}

TEST_F(NorvsrvCommands, DebugStatusShowsTheRunAsItGoes) {
    // The empty name is turned down by the console itself, before it connects; the missing
    // greeting below shows that.
    NorvaleResult r = Run({"-server_command_debug_status", ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nCommand name is missing.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Connected To"), std::string::npos) << "no connection without a name";
    r = Run({"-server_command_debug_status", "absent"});
    EXPECT_EQ(r.status, 1) << r.out;
    // ends_with proves that nothing follows the greeting, so only the exit status tells of the
    // failure.
    EXPECT_TRUE(r.out.ends_with("Connected To: Norvale Server v16.9.26\n\n")) << "a failure is silent:\n"
                                                                              << r.out;

    TempDir slow, quick;
    WriteSlowTree(slow);
    WriteQuickTree(quick);
    Add("slow", slow);
    Add("quick", quick);
    // Idle is the status of a command that has not run yet; after its first run it becomes Ready.
    r = Run({"-server_command_debug_status", "quick"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Command Name        : quick\n"
                         "Status              : Idle\n"),
              std::string::npos)
        << r.out;

    // Executing waits for the end of the run, so Ready can be expected at once, without
    // WaitForStatus.
    ASSERT_EQ(Run({"-server_execute_command", "quick"}).status, 0);
    r = Run({"-server_command_debug_status", "quick"});
    EXPECT_NE(r.out.find("Status              : Ready\n"), std::string::npos) << r.out;
    // The start mode tells how the run was begun: 1 after an execute, 0 after the plain start
    // further down.
    EXPECT_NE(r.out.find("Start Mode          : 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Total Files         : 2\n"), std::string::npos) << r.out;
    // Of two equal files one counts as the original, so 2 files give 1 duplicate.
    EXPECT_NE(r.out.find("Dup Files           : 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ended               : "), std::string::npos) << r.out;

    ASSERT_EQ(Run({"-server_start_command", "slow", "-debug", "3"}).status, 0);
    r = Run({"-server_command_debug_status", "slow"});
    EXPECT_NE(r.out.find("Status              : Active\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Start Mode          : 0\n"
                         "Debug Level         : 3\n"),
              std::string::npos)
        << r.out;
    // The end time is printed only for a run that is over, so this one must not show it yet.
    EXPECT_EQ(r.out.find("Ended"), std::string::npos) << r.out;
    ASSERT_EQ(Run({"-server_pause_command", "slow"}).status, 0);
    EXPECT_NE(Run({"-server_command_debug_status", "slow"}).out.find("Status              : Paused\n"),
              std::string::npos);
    r = Run({"-server_resume_command", "slow"});
    EXPECT_NE(r.out.find("slow - command resumed.\n\n"), std::string::npos) << r.out;
    // Ends the long run before the test's directories and the server go away.
    ASSERT_EQ(Run({"-server_stop_command", "slow"}).status, 0);
}

} // namespace
} // namespace norv::test

namespace norv::test {
namespace {

TEST_F(NorvsrvCommands, ExecuteEndsItsWaitWhenTheRunIsPaused) {
    TempDir slow;
    WriteSlowTree(slow);
    Add("slow", slow);
    NorvaleResult executed;
    // Executing blocks until its wait ends, so it needs a thread of its own while this one pauses
    // the run. The thread writes to executed, which must not be read before the join.
    std::thread execute([&] { executed = Run({"-server_execute_command", "slow"}); });
    // The result is kept and asserted only after the join. A failing ASSERT here would return with
    // the thread still joinable, and the destructor of std::thread would then end the whole
    // program.
    const bool active = WaitForStatus("slow", "Active");
    NorvaleResult paused = Run({"-server_pause_command", "slow"});
    execute.join();
    ASSERT_TRUE(active);
    EXPECT_EQ(paused.status, 0) << paused.out << paused.err;
    EXPECT_NE(
        executed.out.find("slow - command started.\n\nPlease Wait, Operation in Progress ... Error.\n\n"),
        std::string::npos)
        << executed.out;
    // The paused run has no results yet.
    EXPECT_EQ(executed.status, 1);
    EXPECT_NE(executed.out.find("Cannot get command results.\n"), std::string::npos) << executed.out;
    // The pause ended the console's wait, not the run: the command still counts as running and
    // refuses a second start.
    EXPECT_NE(Run({"-server_start_command", "slow"}).out.find("slow - command is already running.\n"),
              std::string::npos);
    EXPECT_EQ(Run({"-server_stop_command", "slow"}).status, 0);
}

} // namespace
} // namespace norv::test

#include "model/ZOA_DupReport.h"
#include "protocol/ZOA_NorvaleInterface.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"

namespace norv::test {
namespace {

// Full status and the last run's report, read by a client of this program's own protocol.
// The administrator's directory for the report files of stored commands.
class NorvsrvCommandReports : public NorvsrvCommands {
protected:
    // The directory is a member, so it exists by the time this body runs, and the constructor runs
    // before SetUp starts the server with these arguments.
    NorvsrvCommandReports() { extraArgs = {"--command-reports", reports.path()}; }
    TempDir reports;
};

TEST_F(NorvsrvCommandReports, AReportFileIsANewPlainNameInTheAdministratorsDirectory) {
    TempDir quick;
    WriteQuickTree(quick);
    Add("quick", quick);
    // A user with the commands right alone.
    AddUser("runner", "runn3r-pw-51", "4");
    std::unique_ptr<ZOA_NorvaleInterface> runner = Login("runner", "runn3r-pw-51");
    ASSERT_TRUE(runner);
    ZOA_ConfigObj* form = nullptr;
    ASSERT_TRUE(runner->GetCommandObj("quick", &form));
    // The form belongs to the caller and has to be released with ZOA_Destroy. The holder does so
    // on every way out, a failed ASSERT included.
    std::unique_ptr<ZOA_ConfigObj, void (*)(ZOA_ConfigObj*)> held(form,
                                                                  [](ZOA_ConfigObj* o) { ZOA_Destroy(o); });
    // Replaces the five report settings in the form and sends it. The old fields are deleted
    // first, so each call leaves exactly one of each. The result is 1 when the server accepts the
    // form and 0 when it refuses it.
    auto set = [&](const std::string& file, const char* title) {
        for (const char* name :
             {"SaveReport", "SaveReportFormat", "SaveReportMode", "SaveReportFile", "ReportTitle"})
            form->DeleteField(name);
        form->AddField("SaveReport", 1u);
        form->AddField("SaveReportFormat", 1u); // text
        form->AddField("SaveReportMode", 5u);   // every file
        form->AddField("SaveReportFile", file.c_str());
        form->AddField("ReportTitle", title);
        return runner->SetCommandObj("quick", form);
    };
    const std::string outside = client / "outside.txt";
    WriteFile(outside, "not the server's");
    // In turn: a full path, a step up, a subdirectory, a leading dot, the parent directory itself,
    // two control characters and a name of 201 characters.
    for (const std::string& name : {outside, std::string("../escape.txt"), std::string("sub/x.txt"),
                                    std::string(".hidden"), std::string(".."), std::string("line\nbreak.txt"),
                                    std::string("bell\x07.txt"), std::string(201, 'n')}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(set(name, "t"), 0);
    }
    EXPECT_EQ(ReadFile(outside), "not the server's");
    // The client only gets a 0; the reason is in the server's log, which the administrator reads
    // here.
    NorvaleResult r = Run({"-server_debug_log"});
    EXPECT_NE(r.out.find("SetCommandObj quick refused: the report file name must be a plain name"),
              std::string::npos)
        << r.out;

    // A line break in the title is accepted, unlike one in the file name, but it must not start a
    // new line in the report, as checked below.
    ASSERT_EQ(set("daily.txt", "Daily\nINJECTED"), 1);
    auto runOnce = [&] {
        uint32_t task = 0;
        ASSERT_TRUE(runner->StartCommand("quick", 0, 0, &task));
        ASSERT_TRUE(WaitForStatus("quick", "Ready"));
    };
    runOnce();
    const std::string report = reports / "daily.txt";
    ASSERT_TRUE(FileExists(report));
    const std::string text = ReadFile(report);
    EXPECT_NE(text.find("one.txt"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nINJECTED"), std::string::npos) << text;

    // The name is taken now: the next run leaves the file as it is, and no temporary file behind.
    WriteFile(report, "kept");
    runOnce();
    EXPECT_EQ(ReadFile(report), "kept");
    // Counts the directory's entries up to the default end iterator. One entry means daily.txt
    // alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(reports.path()), {}), 1);
    bool said = false;
    // The search goes through every regular file below the server's home, so the test need not
    // know where the log is kept. Once the text is found, no further file is read.
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.path()))
        said = said || (e.is_regular_file() &&
                        ReadFile(e.path().string()).find("The report file already exists - " + report) !=
                            std::string::npos);
    EXPECT_TRUE(said) << "the server's log says why";
}

TEST_F(NorvsrvCommands, FullStatusAndReportOfTheLastRun) {
    TempDir quick;
    WriteQuickTree(quick);
    Add("quick", quick);
    ZOA_NorvaleInterface client;
    client.GetTransport()->SetTrustedCertificate(CertFile().c_str());
    uint32_t error = 0, status = 0, user = 0, permissions = 0;
    ASSERT_EQ(client.Connect("127.0.0.1", static_cast<uint16_t>(port), 1000, &error), 1);
    ASSERT_EQ(client.Login("admin", kAdminPassword, &status, &user, &permissions), 1);
    ASSERT_EQ(status, 1u);

    // perfMode starts at 99, outside the valid range of 0 to 2, so it cannot be mistaken for a
    // stored mode.
    uint32_t lastTask = 0, lastReport = 0, dupFiles = 0, errors = 0, perfMode = 99;
    ZOA_ConfigObj* list = nullptr;
    ZOA_ConfigObj* report = nullptr;
    ASSERT_EQ(client.GetCommandStatusFull("quick", &status, &lastTask, &lastReport, &dupFiles, &errors,
                                          &perfMode, &list),
              1);
    // A command that has never run has status 10 and, in place of a report id, the value with all
    // bits set. After the run below the status is 1 and the id is a real one.
    EXPECT_EQ(status, 10u);
    EXPECT_EQ(lastReport, 0xFFFFFFFFu);
    ASSERT_NE(list, nullptr);
    char name[260] = {};
    EXPECT_EQ(list->GetField("Command Name", name, sizeof name), 1);
    EXPECT_STREQ(name, "quick");
    // The list is handed over to the caller, who has to destroy it after every successful call.
    // The pointer is cleared so that the next call does not start with a stale one.
    ZOA_Destroy(list);
    list = nullptr;
    EXPECT_EQ(client.GetCommandReportObj("quick", &report), 0) << "no run, no report";

    ASSERT_EQ(Run({"-server_execute_command", "quick"}).status, 0);
    ASSERT_EQ(client.GetCommandStatusFull("quick", &status, &lastTask, &lastReport, &dupFiles, &errors,
                                          &perfMode, &list),
              1);
    ZOA_Destroy(list);
    EXPECT_EQ(status, 1u);
    EXPECT_NE(lastReport, 0xFFFFFFFFu);
    EXPECT_EQ(dupFiles, 1u);
    EXPECT_EQ(errors, 0u);
    ASSERT_EQ(client.GetCommandReportObj("quick", &report), 1);
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZOA_DupReport loaded(&config, nullptr, nullptr);
    // The report object is read into a ZOA_DupReport and then destroyed; the set count is taken
    // from the loaded report afterwards.
    EXPECT_EQ(loaded.Load(report, nullptr), 1);
    ZOA_Destroy(report);
    EXPECT_EQ(loaded.GetDupSetCount(), 1u);
    // The performance mode is stored with the command: 0 full speed to 2 low.
    EXPECT_EQ(client.SetCommandPerfMode("quick", 2), 1);
    // 3 is the first value past the range. It is refused, and the status read below still shows
    // the 2 set before.
    EXPECT_EQ(client.SetCommandPerfMode("quick", 3), 0);
    EXPECT_EQ(client.SetCommandPerfMode("absent", 1), 0);
    ASSERT_EQ(client.GetCommandStatusFull("quick", &status, &lastTask, &lastReport, &dupFiles, &errors,
                                          &perfMode, &list),
              1);
    ZOA_Destroy(list);
    EXPECT_EQ(perfMode, 2u);
    EXPECT_EQ(client.GetCommandStatusFull("absent", &status, &lastTask, &lastReport, &dupFiles, &errors,
                                          &perfMode, &list),
              0);
}

} // namespace
} // namespace norv::test

#include <atomic>

namespace norv::test {
namespace {

// Sixteen consoles at once, each adding, executing and deleting a command of its own on one
// server: runs, their reports and the command list are shared by all connections.
TEST_F(NorvsrvCommands, SixteenConsolesRunTheirOwnCommandsAtOnce) {
    // All sixteen commands search the same tree, which the runs only read.
    TempDir quick;
    WriteQuickTree(quick);
    std::atomic<int> failures{0};
    // The vector has its full size from the start, so each thread writes only its own element and
    // nothing is moved; no lock is needed.
    std::vector<std::string> outputs(16);
    std::vector<std::thread> consoles;
    for (int i = 0; i < 16; ++i)
        consoles.emplace_back([&, i] {
            // The name comes from the copied i, c0 to c15, so no two consoles touch the same
            // command.
            const std::string name = "c" + std::to_string(i);
            NorvaleResult added = Run({"-server_add_command", name, "-dir", quick.path()});
            NorvaleResult executed = Run({"-server_execute_command", name});
            NorvaleResult deleted = Run({"-server_delete_command", name});
            // The threads only count failures and keep the output; the checks follow in the main
            // thread after all have been joined.
            if (added.status != 0 || executed.status != 0 || deleted.status != 0 ||
                executed.out.find("Ok.\n\n") == std::string::npos ||
                deleted.out.find(name + " - command deleted.\n") == std::string::npos) {
                ++failures;
                outputs[i] = added.out + executed.out + deleted.out + executed.err;
            }
        });
    for (auto& t : consoles)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // An output is stored only on failure, so a mismatch here prints what the failing console saw.
    for (const std::string& out : outputs)
        EXPECT_EQ(out, "");
    // Every console deleted its own command, so the shared list has to be empty again.
    EXPECT_NE(Run({"-server_show_commands"}).out.find("No duplicate files search commands configured.\n"),
              std::string::npos);
}

} // namespace
} // namespace norv::test

namespace norv::test {
namespace {

// An account without command rights reads no command and changes none.
TEST_F(NorvsrvCommands, CommandsNeedTheCommandRight) {
    TempDir quick;
    WriteQuickTree(quick);
    Add("quick", quick);
    AddUser("viewer", "v1ewer-pw-3", "1");
    const struct {
        std::vector<std::string> args;
        const char* line; // "" where the failure is silent
    } cases[] = {
        {{"-server_add_command", "other", "-dir", quick.path()}, "Cannot check command status.\n"},
        {{"-server_start_command", "quick"}, "Cannot get command status.\n"},
        {{"-server_delete_command", "quick"}, "Cannot get command status.\n"},
        {{"-server_command_debug_status", "quick"}, ""},
        {{"-server_start_all_commands"}, ""},
        {{"-server_stop_all_commands"}, ""},
        {{"-server_delete_all_commands"}, ""},
    };
    for (const auto& c : cases) {
        // Each request is made as the viewer. The login works, as the greeting shows, and the
        // refusal comes afterwards. Where the expected line is empty, the greeting must be the
        // last thing printed.
        NorvaleResult r = Run(c.args, "viewer", "v1ewer-pw-3");
        EXPECT_EQ(r.status, 1) << c.args[0] << "\n" << r.out;
        EXPECT_TRUE(r.out.ends_with(std::string("Connected To: Norvale Server v16.9.26\n\n") + c.line))
            << c.args[0] << "\n"
            << r.out;
    }
    // Looks again as the administrator: the count of 1 shows that other was not added and quick
    // was not deleted, and Idle shows that quick was never started.
    NorvaleResult r = Run({"-server_show_commands"});
    EXPECT_NE(r.out.find("1 Duplicate Files Search Command:\n\nquick"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Idle"), std::string::npos) << r.out;
}

} // namespace
} // namespace norv::test
