/*
 * Shows free disk space for one disk or all disks together, and briefly announces changes. The
 * monitor reports changes through a callback, which puts them in a bounded queue; a one-second
 * timer takes one from the queue, or refreshes the normal figures when none waits. The chosen disk
 * name is shared between the callback and the display code and is guarded by m_diskLock. An empty
 * name means all disks.
 */
#include "dialogs/panes/ZOA_MultiViewSpace.h"

#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_DiskSpaceLabel.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zumgui/widgets/ZOA_DataLabelStats.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cinttypes>
#include <cstring>
#include <new>
#include <string>

namespace {

// More waiting changes than a person reads at one a second are dropped.
constexpr uint32_t kMaxQueuedChanges = 32;

} // namespace

ZOA_MultiViewSpace::ZOA_MultiViewSpace(ZOA_MultiView* host)
    : ZOA_MultiViewTool(host, host, host ? host->GetWindow() : nullptr),
      m_monitor(m_window ? m_window->HostUserConfig() : nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new ZOA_DiskSpaceLabel(this, m_title);
    connect(m_label, &ZOA_DiskSpaceLabel::ContextMenuAsked, this, &ZOA_MultiViewSpace::ShowDiskMenu);
    // The statistics line is wider than a narrow side bar: let it take two lines there.
    m_label->GetStatsLabel()->setWordWrap(true);
    m_layout->addWidget(m_label, 1);
}

ZOA_MultiViewSpace::~ZOA_MultiViewSpace() {
    // The monitor must stop before the queue is emptied, or its callback could add an event that
    // nobody deletes.
    m_monitor.StopAll();
    ClearChangeEvents();
}

// The queue holds plain pointers, so events still waiting must be deleted one by one.
void ZOA_MultiViewSpace::ClearChangeEvents() {
    tagZOA_SPACE_CHANGE_EVENT* event = nullptr;
    while (m_changes.Pop(&event, 0) == 1)
        delete event;
}

int ZOA_MultiViewSpace::Init() {
    uint32_t error = 0;
    if (!m_monitor.Init(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_MultiViewSpace::Init: cannot init disk space monitor (ERR:%" PRIu32 ")", error);
        return 0;
    }
    // The callback is set before the monitor starts, so that early changes are not missed.
    m_monitor.SetChangeCallback(&ZOA_MultiViewSpace::DiskSpaceChangeCallback, this);
    // Fills the label at once instead of leaving it empty until the first tick.
    Update();
    if (!m_monitor.StartProcess()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewSpace::Init: cannot start disk space monitor");
        return 0;
    }
    // startTimer returns 0 when no timer could be started.
    m_timerId = startTimer(1000);
    if (m_timerId == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewSpace::Init: Cannot start update timer");
        return 0;
    }
    return 1;
}

int ZOA_MultiViewSpace::Update() {
    // The sum of all disks is the default. It stays in place when no disk is chosen or the chosen
    // one is not in the list.
    ZOA_DiskSpaceStat stat = m_monitor.GetAllDisksStats();
    {
        std::lock_guard<std::mutex> lock(m_diskLock);
        if (m_currentDisk[0])
            for (const ZOA_DiskSpaceStat& disk : m_monitor.GetDiskStats())
                if (std::strcmp(disk.GetDiskName(), m_currentDisk) == 0) {
                    stat = disk;
                    break;
                }
    }
    // Restores the normal title, which Tick replaces while it shows a change.
    m_label->GetTitleLabel()->setText(QString::fromUtf8(m_title));
    char free[64], total[64], used[64];
    ZOA_FormatSizeEx(stat.GetFreeDiskSpace(), 1, free, sizeof free);
    ZOA_FormatSizeEx(stat.GetTotalDiskSpace(), 0, total, sizeof total);
    ZOA_FormatSizeEx(stat.GetUsedDiskSpace(), 0, used, sizeof used);
    m_label->GetStatsLabel()->SetStatsString("Total: %s - Used: %s - Free: %.0f%c", total, used,
                                             stat.GetFreePercent(), '%');
    m_label->SetValueString(stat.GetRepStatus(), "%s", free);
    return 1;
}

void ZOA_MultiViewSpace::Tick() {
    tagZOA_SPACE_CHANGE_EVENT* event = nullptr;
    // One event is taken per tick, so each change stays visible for about a second before the next
    // one or the normal view follows.
    if (m_changes.Pop(&event, 0) != 1 || !event) {
        Update();
        return;
    }
    // The values are unsigned, so the smaller is taken from the larger and the sign is added as
    // text. A value3 of 500 and a value4 of 800 give a rise of 300.
    const bool rise = event->value4 > event->value3;
    char amount[64];
    ZOA_FormatSize(rise ? event->value4 - event->value3 : event->value3 - event->value4, amount,
                   sizeof amount);
    char title[64];
    norv::CopyText(title, std::string("Disk ") + event->diskName + " Change");
    m_label->GetTitleLabel()->setText(QString::fromUtf8(title));
    m_label->SetValueString(rise ? 3 : 8, "%s%s", rise ? "+" : "-", amount);
    delete event;
}

int ZOA_MultiViewSpace::DiskSpaceChangeCallback(uint32_t code, const char* diskName, uint64_t value1,
                                                uint64_t value2, uint64_t value3, uint64_t value4,
                                                void* context) {
    // The context is the tool that Init registered with the callback.
    auto* tool = static_cast<ZOA_MultiViewSpace*>(context);
    return tool ? tool->QueueChange(code, diskName, value1, value2, value3, value4) : 0;
}

int ZOA_MultiViewSpace::QueueChange(uint32_t code, const char* diskName, uint64_t v1, uint64_t v2,
                                    uint64_t v3, uint64_t v4) {
    {
        std::lock_guard<std::mutex> lock(m_diskLock);
        // A change on a disk that is not shown is dropped and counts as handled, hence 1. A null
        // name is treated as empty.
        if (m_currentDisk[0] && std::strcmp(m_currentDisk, diskName ? diskName : "") != 0) return 1;
    }
    // A full queue drops the new change, not an older one, and this is not reported as an error.
    if (m_changes.Count() >= kMaxQueuedChanges) return 1;
    auto* event = new (std::nothrow) tagZOA_SPACE_CHANGE_EVENT;
    if (!event) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "DiskSpaceChangeCallback: Cannot alloc change event structure");
        return 0;
    }
    event->code = code;
    norv::CopyText(event->diskName, diskName ? diskName : "");
    event->value1 = v1;
    event->value2 = v2;
    event->value3 = v3;
    event->value4 = v4;
    // Once pushed, the event belongs to the queue, and Tick or ClearChangeEvents deletes it. After
    // a failed push it is still owned here.
    if (!m_changes.Push(event)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "DiskSpaceChangeCallback: Cannot add change event");
        delete event;
        return 0;
    }
    return 1;
}

norv::DiskMenuItems ZOA_MultiViewSpace::DiskMenuEntries() const {
    // Id 0 stands for all disks.
    norv::DiskMenuItems entries{{"View Space For All Disks", 0}};
    for (const ZOA_DiskSpaceStat& stat : m_monitor.GetDiskStats())
        entries.emplace_back(QString("View Space For Disk %1").arg(QString::fromUtf8(stat.GetDiskName())),
                             stat.GetDiskId());
    return entries;
}

void ZOA_MultiViewSpace::ShowDiskMenu(QContextMenuEvent* event) {
    norv::ExecDiskMenu(
        this, DiskMenuEntries(), event, [this] { ViewAllDisks(); },
        [this](QAction* action) { ViewSpecificDisk(action); });
}

// The lock covers only the name, which QueueChange also reads; the title is not used there.
void ZOA_MultiViewSpace::SetDisk(const char* name) {
    {
        std::lock_guard<std::mutex> lock(m_diskLock);
        norv::CopyText(m_currentDisk, name);
    }
    if (name[0])
        norv::CopyText(m_title, std::string("Disk ") + name + " Free Space");
    else
        norv::CopyText(m_title, "Disk Free Space");
}

void ZOA_MultiViewSpace::ViewAllDisks() {
    SetDisk("");
    Update();
}

void ZOA_MultiViewSpace::ViewSpecificDisk(QAction* action) {
    const uint32_t id = action ? action->data().toUInt() : 0;
    // The name stays empty when no disk has the id, and SetDisk then switches to the view of all
    // disks.
    std::string name;
    for (const ZOA_DiskSpaceStat& stat : m_monitor.GetDiskStats())
        if (stat.GetDiskId() == id) name = stat.GetDiskName();
    SetDisk(name.c_str());
    Update();
}

int ZOA_MultiViewSpace::SaveConfig(ZOA_ConfigObj* viewConfig) {
    std::lock_guard<std::mutex> lock(m_diskLock);
    viewConfig->AddField("CurrentDisk", m_currentDisk);
    return 1;
}

int ZOA_MultiViewSpace::LoadConfig(ZOA_ConfigObj* viewConfig) {
    // The buffer starts out empty, so a configuration without the field leads to the view of all
    // disks.
    char name[64] = {};
    viewConfig->GetField("CurrentDisk", name, sizeof name);
    // Going through SetDisk keeps the title in step with the loaded name. The figures follow with
    // the next Update.
    SetDisk(name);
    return 1;
}

void ZOA_MultiViewSpace::timerEvent(QTimerEvent* event) {
    // Other timers of this object must not advance the queue.
    if (event->timerId() == m_timerId) Tick();
}
