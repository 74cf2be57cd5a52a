// Name tables and predicates of the records against their texts, and text setters given too much.
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_NetServerAgent.h"
#include "zum/classify/ZOA_ChartData.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zum/logs/ZOA_DebugLog.h"
#include "zum/records/ZOA_BatchCommand.h"
#include "zum/records/ZOA_BatchHost.h"
#include "zum/records/ZOA_BatchTask.h"
#include "zum/records/ZOA_CatList.h"
#include "zum/records/ZOA_DiskVolume.h"
#include "zum/records/ZOA_DiskVolumeList.h"
#include "zum/sql/ZOA_SqlReportInfo.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

namespace norv_recnames {

// Records that own lists or events are never copied member by member.
template <class T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;
static_assert(kNotCopyable<ZOA_BatchCommand> && kNotCopyable<ZOA_BatchHost> && kNotCopyable<ZOA_BatchTask> &&
              kNotCopyable<ZOA_BatchTaskList> && kNotCopyable<ZOA_DiskVolumeList> &&
              kNotCopyable<ZOA_DebugLog> && kNotCopyable<ZOA_ChartData> && kNotCopyable<ZOA_ChartList> &&
              kNotCopyable<ZOA_CatList> && kNotCopyable<ZOA_SqlReportList> && kNotCopyable<ZOA_NetMessage>);
// Plain records copy whole.
static_assert(std::is_copy_constructible_v<ZOA_SqlReportInfo> &&
              std::is_copy_constructible_v<ZOA_DiskVolume>);

TEST(RecordNames, EveryNameFunctionGivesItsText) {
    // The rows cover both ends: 200 and 209 lie just outside the known codes, 205 to 207 lie
    // between them without a name of their own, and 0 and the largest 32-bit value stand for
    // numbers far away.
    const struct {
        uint32_t value;
        const char* text;
    } reportTypes[] = {
        {201, "Duplicate Files"},     {202, "Disk Space Analysis"}, {203, "File Classification"},
        {204, "Disk Change Monitor"}, {205, "Invalid Report Type"}, {206, "Invalid Report Type"},
        {207, "Invalid Report Type"}, {208, "File Search"},         {0, "Invalid Report Type"},
        {200, "Invalid Report Type"}, {209, "Invalid Report Type"}, {0xFFFFFFFF, "Invalid Report Type"}};
    ZOA_SqlReportInfo info;
    for (const auto& t : reportTypes) {
        // One record is used for all rows, so the text has to follow the current type and cannot
        // be kept from an earlier call.
        info.SetReportType(t.value);
        EXPECT_STREQ(info.GetTypeDescription(), t.text) << t.value;
    }

    const struct {
        uint32_t value;
        const char* text;
    } volumeTypes[] = {
        {0, "Unknown Volume"}, {1, "Local Disk"}, {2, "Removable Disk"}, {3, "Network Drive"},
        {4, "Optical Disc"},   {5, "RAM Disk"},   {6, "Unknown Volume"}, {0xFFFFFFFF, "Unknown Volume"}};
    // Types 1 to 5 have a name; 0, 6 and the largest value share a fallback text instead of giving
    // a null pointer.
    for (const auto& t : volumeTypes)
        EXPECT_STREQ(ZOA_GetVolumeTypeName(t.value), t.text) << t.value;

    // Predicates over the shared process status codes and the transport's control codes.
    ZOA_BatchTask task;
    // One counter feeds two unrelated sets of codes: the task's process status and the agent's
    // control codes. Running from 0 to 30 tries numbers on both sides of the range 2 to 10.
    for (uint32_t status = 0; status <= 30; ++status) {
        task.SetProcessStatus(status);
        // The five end states are spelled out here, so another status that counts as completed is
        // caught as well as an end state that does not.
        const bool final = status == ZOA_STATUS_ERROR || status == ZOA_STATUS_COMPLETED ||
                           status == ZOA_STATUS_CANCELED || status == ZOA_STATUS_COMPLETED_ERRORS ||
                           status == ZOA_STATUS_ABORTED;
        EXPECT_EQ(task.IsCompleted(), final ? 1 : 0) << status;
        EXPECT_EQ(ZOA_NetServerAgent::IsInternalCommand(status), status >= 2 && status <= 10 ? 1 : 0)
            << status;
    }
}

TEST(RecordNames, OverLongTextsAreStoredCutAndTerminated) {
    const std::string huge(5000, 'x');
    ZOA_SqlReportInfo info;
    ZOA_DiskVolume volume;
    ZOA_BatchCommand command;
    ZOA_BatchHost host;
    ZOA_BatchTask task;
    ZOA_ChartData chart;
    ZOA_NetMessage message;
    // Each row holds a label for failure messages, a setter, a getter and the size of the field in
    // bytes with its terminator. The lambdas refer to the records above, which therefore have to
    // be declared before the table and outlive it.
    const struct {
        const char* what;
        std::function<void(const char*)> set;
        std::function<const char*()> get;
        size_t size;
    } setters[] = {
        {"SqlReportInfo::HostName", [&](const char* t) { info.SetHostName(t); },
         [&] { return info.GetHostName(); }, 260},
        {"SqlReportInfo::InputDescription", [&](const char* t) { info.SetInputDescription(t); },
         [&] { return info.GetInputDescription(); }, 260},
        {"DiskVolume::Label", [&](const char* t) { volume.SetLabel(t); }, [&] { return volume.GetLabel(); },
         260},
        {"DiskVolume::Path", [&](const char* t) { volume.SetPath(t); }, [&] { return volume.GetPath(); },
         4096},
        {"BatchCommand::CommandName", [&](const char* t) { command.SetCommandName(t); },
         [&] { return command.GetCommandName(); }, 260},
        {"BatchHost::HostName", [&](const char* t) { host.SetHostName(t); },
         [&] { return host.GetHostName(); }, 260},
        {"BatchTask::ParentCommandName", [&](const char* t) { task.SetParentCommandName(t); },
         [&] { return task.GetParentCommandName(); }, 260},
        {"ChartData::Footer", [&](const char* t) { chart.SetFooter(t); }, [&] { return chart.GetFooter(); },
         260},
        {"NetMessage::CommandName", [&](const char* t) { message.SetCommandName(t); },
         [&] { return message.GetCommandName(); }, 64},
    };
    for (const auto& s : setters) {
        s.set(huge.c_str());
        // 5000 characters go in and size - 1 come back: 259 for a field of 260, 63 for one of 64.
        // Comparing the text and not just its length shows that the start is kept.
        EXPECT_EQ(std::string(s.get()), huge.substr(0, s.size - 1)) << s.what;
        // Done after the field was filled, so the empty text comes from the null and not from a
        // new record.
        s.set(nullptr);
        EXPECT_STREQ(s.get(), "") << s.what;
    }
    // A cut never leaves half a UTF-8 character behind.
    std::string accents;
    while (accents.size() < 300)
        accents += "\xc3\xa9";
    info.SetLabel(accents.c_str());
    // A field of 260 bytes leaves 259 for text. 129 characters take 258, and the one spare byte
    // stays unused because it would hold half a character.
    EXPECT_EQ(std::strlen(info.GetLabel()), 258u);
}

} // namespace norv_recnames
