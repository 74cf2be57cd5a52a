// Every list record through its configuration-object form (and the binary codec, as messages and
// stored files carry it), plus the behaviours of the batch, debug-log and chart records.
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zum/logs/ZOA_DebugLog.h"
#include "zum/records/ZOA_BatchCommand.h"
#include "zum/records/ZOA_CatList.h"
#include "zum/records/ZOA_DiskVolumeList.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace norv_listforms {

// The object as the peer gets it: encoded, then decoded into a fresh tree.
std::unique_ptr<ZOA_ConfigObj> OverTheWire(const ZOA_ConfigObj& obj) {
    // Going through the bytes means a field that only lives in the in-memory tree, or that the
    // codec cannot carry, fails the round trip. The checks are EXPECT because ASSERT returns
    // without a value and so cannot be used in a function that returns one.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(obj.Serialize(bytes), 1);
    auto decoded = std::make_unique<ZOA_ConfigObj>();
    EXPECT_EQ(decoded->Deserialize(bytes.data(), bytes.size()), 1);
    return decoded;
}

// Works for any record with a Serialize that fills a configuration object and returns 1. The
// caller owns the decoded tree.
template <class T> std::unique_ptr<ZOA_ConfigObj> FormOf(const T& record, const char* name) {
    ZOA_ConfigObj obj(name);
    EXPECT_EQ(record.Serialize(&obj), 1);
    return OverTheWire(obj);
}

// Joins id and name, as in "0=//nas01/photos", so one comparison covers the ids, the names and
// their order.
std::vector<std::string> ShareNames(ZOA_List<uint32_t>* shares) {
    std::vector<std::string> names;
    for (ZOA_ListItem<uint32_t>& item : *shares)
        names.push_back(std::to_string(item.GetId()) + "=" + item.GetName());
    return names;
}

// The volume gets a distinct value for nearly every field, so two fields swapped in the form would
// show. The total space needs more than 32 bits, which catches a size cut on the way.
TEST(ListForms, DiskVolumeListRoundTrip) {
    ZOA_DiskVolumeList list;
    ZOA_DiskVolume volume;
    volume.SetType(ZOA_VOLUME_NETWORK);
    volume.SetStatus(ZOA_VOLUME_READY);
    volume.SetReadOnly(1);
    volume.SetPath("/mnt/office share");
    volume.SetFileSystem("cifs");
    volume.SetRemoteName("//fileserver/Public");
    volume.SetServerName("fileserver");
    volume.SetLabel("Public");
    volume.SetDescription("Network Drive");
    volume.SetSerialNumber(0x811);
    volume.SetMaxNameLength(255);
    volume.SetTotalDiskSpace(0x123456789ABull);
    volume.SetFreeDiskSpace(42);
    ASSERT_EQ(list.AddDiskVolume(volume), 1);
    // The same local record is changed and added again. The list must hold its own copy, or the
    // first entry would turn into "/" as well and the lookup of the share below would fail.
    volume.SetPath("/");
    volume.SetType(ZOA_VOLUME_FIXED);
    ASSERT_EQ(list.AddDiskVolume(volume), 1);

    ZOA_DiskVolumeList copy;
    ASSERT_EQ(copy.AddDiskVolume(volume), 1); // emptied by Deserialize
    // The decoded tree lives only until this statement ends, so whatever the list keeps must be
    // copied out of it.
    ASSERT_EQ(copy.Deserialize(FormOf(list, "DiskListObj").get()), 1);
    ASSERT_EQ(copy.Count(), 2u);
    ZOA_DiskVolume* share = nullptr;
    ASSERT_EQ(copy.GetDiskVolume("/mnt/office share", &share), 1);
    EXPECT_EQ(share->GetType(), ZOA_VOLUME_NETWORK);
    EXPECT_EQ(share->IsReadOnly(), 1);
    EXPECT_STREQ(share->GetRemoteName(), "//fileserver/Public");
    EXPECT_STREQ(share->GetServerName(), "fileserver");
    EXPECT_STREQ(share->GetLabel(), "Public");
    EXPECT_EQ(share->GetSerialNumber(), 0x811u);
    EXPECT_EQ(share->GetMaxNameLength(), 255u);
    EXPECT_EQ(share->GetTotalDiskSpace(), 0x123456789ABull);
    EXPECT_EQ(share->GetFreeDiskSpace(), 42u);
    // The order of the list survives the form: "/" was added last and is still the tail.
    EXPECT_STREQ(copy.GetTail()->GetData()->GetPath(), "/");
    // The lookup wants the whole path: "/MNT" matches neither "/mnt/office share" nor, as a
    // prefix, "/".
    EXPECT_EQ(copy.GetDiskVolume("/MNT", &share), 0);
    EXPECT_EQ(copy.GetDiskVolume(nullptr, &share), 0);

    // This machine's volumes make the same round trip.
    ZOA_DiskVolumeList local;
    // Update fills the list from the running system, so the test can only compare counts and rely
    // on "/" being there and ready.
    ASSERT_EQ(local.Update(), 1);
    ASSERT_EQ(copy.Deserialize(FormOf(local, "DiskListObj").get()), 1);
    ASSERT_EQ(copy.Count(), local.Count());
    ASSERT_EQ(copy.GetDiskVolume("/", &share), 1);
    EXPECT_EQ(share->GetStatus(), ZOA_VOLUME_READY);
}

// Builds a batch with two hosts, three shares and three tasks. The caller owns the result. The
// values are tied to the checks in the round-trip test, so a change here has to be made there too.
ZOA_BatchCommand* MakeBatch() {
    auto* batch = new ZOA_BatchCommand();
    batch->SetCommandName("Batch Duplicate Files Search (2024-03-05 09:05:00)");
    batch->SetCommandId(3);
    batch->SetProcessMode(1);
    batch->AddCommand(17, "Weekly Shares");
    // AddHost hands back the host it made through this pointer, which is then reused for the
    // second host.
    ZOA_BatchHost* host = nullptr;
    EXPECT_EQ(batch->AddHost("nas01", &host), 1);
    host->AddShare("//nas01/photos");
    host->AddShare("//nas01/music");
    EXPECT_EQ(batch->AddHost("srv", &host), 1);
    host->AddShare("//srv/public");
    // Task 0 is completed without a report, task 1 is running with report 101, and task 2 is
    // completed with report 102 on the other host.
    for (uint32_t id = 0; id < 3; ++id) {
        auto* task = new ZOA_BatchTask();
        task->SetBatchTaskId(id);
        task->SetProcessStatus(id == 1 ? ZOA_STATUS_RUNNING : ZOA_STATUS_COMPLETED);
        task->SetReportId(id == 0 ? ZOA_NO_ID : 100 + id);
        task->SetHostName(id < 2 ? "nas01" : "srv");
        task->SetParentCommandName("Weekly Shares");
        task->GetShareList()->AddItemToTail(id, "//nas01/photos", id);
        task->SetShareCount(1);
        EXPECT_EQ(batch->GetTaskList()->AddTask(task), 1);
    }
    // These calls come after the tasks are in place. The round-trip test then expects session id
    // 1, tasks status 1 and one submitted task.
    batch->UpdateSessionId();
    batch->UpdateTasksStatus();
    batch->AddSubmittedTask();
    return batch;
}

TEST(ListForms, BatchCommandAndTaskListRoundTrip) {
    std::unique_ptr<ZOA_BatchCommand> batch(MakeBatch());
    EXPECT_EQ(batch->GetShareCount(), 3u);

    ZOA_BatchCommand copy;
    // The new host is not wanted back, so the out pointer is null. The host itself is there to
    // prove that Deserialize empties the batch before it fills it.
    copy.AddHost("stale", nullptr);
    ASSERT_EQ(copy.Deserialize(FormOf(*batch, "BatchCommand").get()), 1);
    EXPECT_STREQ(copy.GetCommandName(), batch->GetCommandName());
    EXPECT_EQ(copy.GetCommandId(), 3u);
    EXPECT_EQ(copy.GetProcessMode(), 1u);
    EXPECT_EQ(copy.GetSessionId(), 1u);
    EXPECT_EQ(copy.GetTasksStatus(), 1u);
    EXPECT_EQ(copy.GetSubmittedTasks(), 1u);
    EXPECT_EQ(copy.IsHostExists("stale"), 0);
    EXPECT_EQ(copy.GetShareCount(), 3u);
    uint32_t commandId = 0;
    ASSERT_EQ(copy.GetCommandList()->GetItem("Weekly Shares", &commandId), 1);
    EXPECT_EQ(commandId, 17u);
    ZOA_BatchHost* host = nullptr;
    ASSERT_EQ(copy.GetHost("nas01", &host), 1);
    // Host ids count from 0 within the batch, and share ids count from 0 within each host.
    EXPECT_EQ(host->GetHostId(), 0u);
    EXPECT_EQ(ShareNames(host->GetShareList()),
              (std::vector<std::string>{"0=//nas01/photos", "1=//nas01/music"}));
    // The unsigned literal picks the lookup by id; a string picks the one by name.
    ASSERT_EQ(copy.GetHost(1u, &host), 1);
    EXPECT_STREQ(host->GetHostName(), "srv");
    // Ids go on after the ones read.
    ASSERT_EQ(copy.AddHost("new", &host), 1);
    // Hosts 0 and 1 were read, so the next is 2. A counter left at its start after Deserialize
    // would give out an id already taken.
    EXPECT_EQ(host->GetHostId(), 2u);
    ASSERT_EQ(copy.GetHost("nas01", &host), 1);
    ASSERT_EQ(host->AddShare("//nas01/video"), 1);
    // The same rule one level down: nas01 came with shares 0 and 1, so the added one gets 2.
    EXPECT_EQ(host->GetShareList()->GetTail()->GetId(), 2u);

    ZOA_BatchTask* task = nullptr;
    ASSERT_EQ(copy.GetTaskList()->GetTask(2, &task), 1);
    EXPECT_STREQ(task->GetHostName(), "srv");
    EXPECT_EQ(task->GetReportId(), 102u);
    EXPECT_EQ(task->GetShareCount(), 1u);
    ASSERT_EQ(copy.GetTaskList()->GetTask(0, &task), 1);
    // The mark for "no report" must come back as it was, distinct from a real report id.
    EXPECT_EQ(task->GetReportId(), ZOA_NO_ID);

    // The task list alone, as "TaskListObj" carries it, and a pending copy of it.
    ZOA_BatchTaskList pending;
    ASSERT_EQ(pending.Deserialize(FormOf(*batch->GetTaskList(), "TaskListObj").get()), 1);
    EXPECT_EQ(pending.Count(), 3u);
    // Deleting is by task id. The second try finds nothing and returns 0, as does the lookup after
    // it.
    ASSERT_EQ(pending.DeleteTask(1), 1);
    EXPECT_EQ(pending.DeleteTask(1), 0);
    EXPECT_EQ(pending.GetTask(1, &task), 0);
    ZOA_BatchTaskList current;
    // The copy holds what is in the source now, two tasks, and not the three it was read with.
    ASSERT_EQ(current.SetContent(pending), 1);
    EXPECT_EQ(current.Count(), 2u);

    // Copies go through the form: destroying the original leaves the clone whole.
    std::unique_ptr<ZOA_BatchCommand> clone(batch->Clone());
    ASSERT_NE(clone, nullptr);
    batch.reset();
    EXPECT_EQ(clone->GetShareCount(), 3u);
    EXPECT_EQ(clone->GetTaskList()->Count(), 3u);
}

TEST(ListForms, BatchCommandHostsAndStatus) {
    ZOA_BatchCommand batch;
    ZOA_BatchHost* host = nullptr;
    ZOA_BatchHost* again = nullptr;
    ASSERT_EQ(batch.AddHost("srv", &host), 1);
    ASSERT_EQ(batch.AddHost("srv", &again), 1); // the same host, not a second one
    EXPECT_EQ(host, again);
    // An empty or null name is refused and adds no host, so the count stays at 1. Names are
    // matched with their case, so "SRV" is unknown.
    EXPECT_EQ(batch.AddHost("", &host), 0);
    EXPECT_EQ(batch.AddHost(nullptr, &host), 0);
    EXPECT_EQ(batch.GetHostList()->Count(), 1u);
    EXPECT_EQ(batch.IsHostExists("srv"), 1);
    EXPECT_EQ(batch.IsHostExists("SRV"), 0);
    EXPECT_EQ(batch.IsHostExists(nullptr), 0);
    EXPECT_EQ(batch.GetHost(static_cast<const char*>(nullptr), &host), 0);

    // The status moves only once all submitted tasks are completed: with 4 of 4 done, no errors
    // give 1, some give 22 and all 4 failed give 0. It stays at 11 while tasks are open (4 and 3),
    // when none was submitted, and when the errors exceed the submitted tasks (5 of 4).
    const struct {
        uint32_t submitted, completed, errors, before, after;
    } cases[] = {
        {4, 4, 0, 11, 1},  {4, 4, 1, 11, 22}, {4, 4, 4, 11, 0},
        {4, 3, 0, 11, 11}, {0, 0, 0, 11, 11}, {4, 4, 5, 11, 11},
    };
    for (const auto& c : cases) {
        batch.SetSubmittedTasks(c.submitted);
        batch.SetCompletedTasks(c.completed);
        batch.SetErrorTasks(c.errors);
        // The batch is shared by all rows, so the status is put back to 11 each time; otherwise a
        // row that expects no change would see the result of the row before.
        batch.SetProcessStatus(c.before);
        batch.UpdateProcessStatus();
        EXPECT_EQ(batch.GetProcessStatus(), c.after) << c.submitted << "/" << c.completed << "/" << c.errors;
    }
    // Only the submitted count starts over here. It must end at 1, so counting a completed or a
    // failed task leaves it alone.
    batch.SetSubmittedTasks(0);
    batch.AddSubmittedTask();
    batch.AddCompletedTask();
    batch.AddErrorTask();
    EXPECT_EQ(batch.GetSubmittedTasks(), 1u);
}

TEST(ListForms, DebugLogRoundTripKeepsTheNewestWithinItsMaximum) {
    ZOA_DebugLog server(nullptr, 3);
    server.SetSessionId(9);
    // The odd messages 1, 3 and 5 are errors, and 2 and 4 are notices.
    for (uint32_t i = 1; i <= 5; ++i)
        ASSERT_EQ(server.AddMessage(i % 2 ? ZOA_LEVEL_ERROR : ZOA_LEVEL_NOTICE, "src.cpp:1",
                                    ("message " + std::to_string(i)).c_str()),
                  1);
    // A timeout of zero only looks: the added messages must already have signalled.
    EXPECT_EQ(server.WaitForMessage(0), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(server.GetMessageCount(), 3u); // the two oldest went
    // The error count covers dropped messages too: only 3 and 5 are still held, yet message 1
    // keeps counting.
    EXPECT_EQ(server.GetErrorCount(), 3u);
    EXPECT_EQ(server.GetLastMessageId(), 5u);

    ZOA_DebugLog client(nullptr, 0);
    // A maximum of 0 does not mean an empty log; it selects the default of 1000.
    EXPECT_EQ(client.GetMaxDebugMessage(), 1000u);
    ZOA_ConfigObj all("DebugLogObj");
    ASSERT_EQ(server.Serialize(&all), 1);
    ASSERT_EQ(client.Deserialize(OverTheWire(all).get()), 1);
    EXPECT_EQ(client.GetSessionId(), 9u);
    EXPECT_EQ(client.GetLastMessageId(), 5u);
    EXPECT_EQ(client.GetErrorCount(), 3u);
    ASSERT_EQ(client.GetMessageCount(), 3u);
    tagZOA_ERROR_DESCR* message = nullptr;
    ASSERT_EQ(client.GetMessageByPos(0, &message), 1);
    // Position 0 is the oldest message still held. Ids are not renumbered when older ones drop
    // out, so it is 3 and not 1.
    EXPECT_EQ(message->messageId, 3u);
    EXPECT_STREQ(message->text, "message 3");
    EXPECT_STREQ(message->source, "src.cpp:1");
    EXPECT_EQ(message->level, uint32_t(ZOA_LEVEL_ERROR));
    // A position past the end returns 0 and must leave the caller's pointer as it was.
    tagZOA_ERROR_DESCR* untouched = message;
    EXPECT_EQ(client.GetMessageByPos(3, &untouched), 0);
    EXPECT_EQ(untouched, message);

    // Only what came after the client's last message, at most count of them.
    ZOA_ConfigObj newer("DebugLogObj");
    // After id 3 come 4 and 5, and the limit of one leaves just 4.
    ASSERT_EQ(server.Serialize(&newer, 3, 1), 1);
    ASSERT_EQ(client.Deserialize(&newer), 1);
    // Deserialize replaces the client's messages and does not append: the three from before are
    // gone.
    ASSERT_EQ(client.GetMessageCount(), 1u);
    ASSERT_EQ(client.GetMessageByPos(0, &message), 1);
    EXPECT_EQ(message->messageId, 4u);

    ZOA_DebugLog one(nullptr, 10);
    one.AddMessage(2, "", "only");
    ASSERT_EQ(one.GetMessageByPos(0, &message), 1);
    EXPECT_STREQ(message->text, "only");
    EXPECT_EQ(one.GetMessageByPos(1, &message), 0);
}

TEST(ListForms, CatListAndChartListRoundTrip) {
    ZOA_CatList categories;
    ASSERT_EQ(categories.AddCategory("nas01", 12, 4096), 1);
    // A category without any space is still a valid entry.
    ASSERT_EQ(categories.AddCategory("srv", 1, 0), 1);
    ZOA_CatList catCopy;
    ASSERT_EQ(catCopy.Deserialize(FormOf(categories, "Categories").get()), 1);
    ASSERT_EQ(catCopy.Count(), 2u);
    tagZOA_CAT_INFO* info = nullptr;
    ASSERT_EQ(catCopy.GetItem("nas01", &info), 1);
    EXPECT_EQ(info->fileCount, 12u);
    EXPECT_EQ(info->space, 4096u);

    ZOA_ChartList charts;
    ZOA_ChartData* chart = nullptr;
    ASSERT_EQ(charts.AddChart(&chart), 1);
    EXPECT_EQ(chart->GetChartId(), 0u);
    chart->SetName("space");
    chart->SetTitle("Duplicate Disk Space Per File Extension");
    chart->SetFooter("2024/03/05 09:05:00 nas01");
    chart->SetClsMode(100);
    chart->SetChartMode(0);
    // The values add up to 1000, so the shares are 60, 30, 6 and 4 percent. The first value was
    // the whole total when it was added, so its percent has to be worked out again as others
    // follow.
    for (auto [name, value] :
         {std::pair{"JPG Files", 600}, {"MP3 Files", 300}, {"TXT Files", 60}, {"NOEXT Files", 40}})
        ASSERT_EQ(chart->AddValue(name, value), 1);
    EXPECT_EQ(chart->GetValueCount(), 4u);
    EXPECT_DOUBLE_EQ(chart->GetValueList()->GetHead()->GetData()->percent, 60.0);
    // The limit of 3 includes the collecting entry: JPG and MP3 stay, and TXT and NOEXT merge into
    // "Others" with 60 + 40 = 100, which is 10 percent of 1000.
    ASSERT_EQ(chart->BuildDisplayList(3, "Others"), 1);
    ASSERT_EQ(chart->GetDisplayList()->Count(), 3u);
    EXPECT_STREQ(chart->GetDisplayList()->GetTail()->GetData()->name, "Others");
    EXPECT_EQ(chart->GetDisplayList()->GetTail()->GetData()->value, 100u);
    EXPECT_DOUBLE_EQ(chart->GetDisplayList()->GetTail()->GetData()->percent, 10.0);
    ASSERT_EQ(charts.AddChart(&chart), 1);
    EXPECT_EQ(chart->GetChartId(), 1u);
    chart->SetChartMode(1);

    ZOA_ChartList chartCopy;
    ASSERT_EQ(chartCopy.Deserialize(FormOf(charts, "Charts").get()), 1);
    ASSERT_EQ(chartCopy.Count(), 2u);
    ASSERT_EQ(chartCopy.GetChart(0, &chart), 1);
    EXPECT_STREQ(chart->GetTitle(), "Duplicate Disk Space Per File Extension");
    EXPECT_STREQ(chart->GetFooter(), "2024/03/05 09:05:00 nas01");
    EXPECT_EQ(chart->GetClsMode(), 100u);
    EXPECT_EQ(chart->GetValueCount(), 4u);
    EXPECT_DOUBLE_EQ(chart->GetValueList()->GetTail()->GetData()->percent, 4.0);
    // The display list travels in the form, so the receiver has it without building it again.
    EXPECT_EQ(chart->GetDisplayList()->Count(), 3u);
    ASSERT_EQ(chart->AddValue("ZIP Files", 1000), 1); // the total read back goes on counting
    // The total was 1000 and grows by 1000 to 2000, so the new value is half. With a total lost in
    // the form it would come out higher.
    EXPECT_DOUBLE_EQ(chart->GetValueList()->GetTail()->GetData()->percent, 50.0);
    ASSERT_EQ(chartCopy.GetChart(1, &chart), 1);
    EXPECT_EQ(chart->GetChartMode(), 1u);
    EXPECT_EQ(chartCopy.GetChart(2, &chart), 0);
    ASSERT_EQ(chartCopy.AddChart(&chart), 1);
    // Chart ids go on after those read, as the host ids do.
    EXPECT_EQ(chart->GetChartId(), 2u);

    std::unique_ptr<ZOA_ChartData> clone(chart->Clone());
    ASSERT_NE(clone, nullptr);
    // The clone is read after its original has left the list, so it has to own its data.
    ASSERT_EQ(chartCopy.DeleteChart(2), 1);
    EXPECT_EQ(clone->GetChartId(), 2u);
}

TEST(ListForms, SqlReportListRoundTripAndAbsentKeysKeepFields) {
    ZOA_SqlReportList list;
    ZOA_SqlReportInfo info;
    info.SetReportId(7);
    info.SetReportType(201);
    info.SetReportStatus(ZOA_SQL_REPORT_STORED);
    // A leap day, which a check with a fixed 28 days for February would refuse.
    ASSERT_EQ(info.SetDateText("2024/02/29"), 1);
    ASSERT_EQ(info.SetTimeText("23:59:58.250"), 1);
    info.SetHostName("nas01");
    info.SetUserName("alice");
    info.SetReportTitle("Duplicate Files Report");
    info.SetLabel("weekly");
    info.SetInputSignature("c0ffee");
    info.SetInputDescription("/srv, /home");
    info.SetTotalFiles(12);
    info.SetTotalSpace(0xFFFFFFFFFFull);
    ASSERT_EQ(list.AddReportInfo(info), 1);
    // Reusing the record shows that the list stores a copy: report 7 is still found below.
    info.SetReportId(9);
    ASSERT_EQ(list.AddReportInfo(info), 1);

    ZOA_SqlReportList copy;
    ASSERT_EQ(copy.Deserialize(FormOf(list, "Reports").get()), 1);
    ASSERT_EQ(copy.Count(), 2u);
    ZOA_SqlReportInfo* read = nullptr;
    ASSERT_EQ(copy.GetReportInfo(7, &read), 1);
    EXPECT_EQ(read->GetDate()->year, 2024u);
    EXPECT_EQ(read->GetDate()->month, 2u);
    EXPECT_EQ(read->GetDate()->day, 29u);
    EXPECT_EQ(read->GetDate()->dayOfWeek, 4u); // a Thursday
    EXPECT_EQ(read->GetTime()->second, 58u);
    EXPECT_EQ(read->GetTime()->milliseconds, 250u);
    EXPECT_STREQ(read->GetInputDescription(), "/srv, /home");
    EXPECT_EQ(read->GetTotalSpace(), 0xFFFFFFFFFFull);
    EXPECT_EQ(copy.GetReportInfo(8, &read), 0);

    // A form without most keys leaves a record's fields; bad dates are refused.
    ZOA_ConfigObj partial("Report");
    partial.AddField("ReportId", uint32_t(11));
    ASSERT_EQ(info.Deserialize(&partial), 1);
    EXPECT_EQ(info.GetReportId(), 11u);
    EXPECT_STREQ(info.GetHostName(), "nas01");
    EXPECT_EQ(info.GetTotalFiles(), 12u);
    // In turn: a day the month lacks, month 13, a two-digit year, mixed separators, and a digit
    // too many.
    for (const char* bad : {"2024/02/30", "2023-13-01", "24/01/01", "2024/01-01", "2024/01/011"}) {
        EXPECT_EQ(info.SetDateText(bad), 0) << bad;
        // A refused date must not be stored in part: the day set at the start is still there.
        EXPECT_EQ(info.GetDate()->day, 29u) << bad;
    }
    // Hour 24, minute 60, missing seconds, a fraction with one digit instead of three, and a
    // trailing letter.
    for (const char* bad : {"24:00:00", "10:60:00", "10:00", "10:00:00.5", "10:00:00x"})
        EXPECT_EQ(info.SetTimeText(bad), 0) << bad;
    // Dashes are accepted when both separators are dashes, but the text is always written back
    // with slashes.
    EXPECT_EQ(info.SetDateText("2024-03-05"), 1);
    char text[64];
    info.FormatDateText(text, sizeof text);
    EXPECT_STREQ(text, "2024/03/05");
}

} // namespace norv_listforms

namespace norv_listforms {

// Four writers add 500 messages each while this thread serializes, so the log's own locking is all
// that keeps ids, counts and list consistent.
TEST(ListForms, DebugLogTakesMessagesFromManyThreads) {
    ZOA_DebugLog log(nullptr, 100);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log] {
            for (int i = 0; i < 500; ++i)
                log.AddMessage(ZOA_LEVEL_ERROR, "thread", "message");
        });
    // EXPECT is needed here: an ASSERT would return with the writers still joinable, and
    // destroying a joinable std::thread ends the program.
    for (int i = 0; i < 20; ++i) { // a server answering a client meanwhile
        ZOA_ConfigObj obj("DebugLogObj");
        EXPECT_EQ(log.Serialize(&obj), 1);
    }
    // All writers must be done before the totals are read, and before the log they hold by
    // reference goes away.
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(log.GetLastMessageId(), 2000u);
    EXPECT_EQ(log.GetErrorCount(), 2000u);
    ASSERT_EQ(log.GetMessageCount(), 100u);
    // With 2000 messages and room for 100, the oldest one left is 2000 - 100 + 1 = 1901. The ids
    // must then rise by one without a gap, so list order and id order agree even across threads.
    uint32_t expected = 1901;
    for (ZOA_ListItem<tagZOA_ERROR_DESCR*>& item : *log.GetMessageList())
        EXPECT_EQ(item.GetData()->messageId, expected++);
}

} // namespace norv_listforms
