/*
 * Polls a disk activity monitor once a second and shows the busy percentage and transfer rates of
 * one entry. Init starts the monitor, then the timer; a tick runs Update, which fetches the
 * statistics, picks the entry and writes the labels. The choice is held as an id and a name: the
 * menu sets both, while a restored configuration sets the name and leaves the id for Update to
 * find.
 */
#include "dialogs/panes/ZOA_MultiViewActivity.h"

#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_DiskActivityLabel.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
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
#include <string>

// m_window belongs to the base class, so it is already set when m_monitor's initialiser reads it.
ZOA_MultiViewActivity::ZOA_MultiViewActivity(ZOA_MultiView* host)
    : ZOA_MultiViewTool(host, host, host ? host->GetWindow() : nullptr),
      m_monitor(m_window ? m_window->HostUserConfig() : nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new ZOA_DiskActivityLabel(this, m_title);
    connect(m_label, &ZOA_DiskActivityLabel::ContextMenuAsked, this, &ZOA_MultiViewActivity::ShowDiskMenu);
    // The statistics line is wider than a narrow side bar: let it take two lines there.
    m_label->GetStatsLabel()->setWordWrap(true);
    m_layout->addWidget(m_label, 1);
}

ZOA_MultiViewActivity::~ZOA_MultiViewActivity() {
    m_monitor.StopAll();
}

int ZOA_MultiViewActivity::Init() {
    uint32_t error = 0;
    // When the monitor fails to start, no timer is started either, and Update is not called from
    // here.
    if (!m_monitor.StartProcess(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_MultiViewActivity::Init: cannot start the disk activity monitor (ERR:%" PRIu32 ")",
                   error);
        return 0;
    }
    // Fills the label at once instead of after the first second.
    Update();
    m_timerId = startTimer(1000);
    if (m_timerId == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewActivity::Init: Cannot start update timer");
        return 0;
    }
    return 1;
}

int ZOA_MultiViewActivity::Update() {
    m_label->GetTitleLabel()->setText(QString::fromUtf8(m_title));
    if (m_monitor.GetProcessStatus() == ZOA_MONITOR_LOADING) {
        m_label->GetStatsLabel()->SetStatsString("%s", "Loading, Please Wait ...");
        m_label->SetValueString(7, "%s", "---");
        return 1;
    }
    const std::vector<ZOA_DiskActivityStat> stats = m_monitor.GetDiskStats();
    const ZOA_DiskActivityStat* chosen = nullptr;
    // With the name "C:" restored and id 0, names are compared; the match stores the disk's id,
    // and from the next tick on ids are compared. With no name, the entry with id 0 is wanted.
    for (const ZOA_DiskActivityStat& stat : stats) {
        // A name restored from the configuration finds its id here.
        const bool match = m_currentDisk[0] && m_currentDiskId == 0
                               ? std::strcmp(stat.GetDiskName(), m_currentDisk) == 0
                               : stat.GetDiskId() == m_currentDiskId;
        if (match) {
            chosen = &stat;
            m_currentDiskId = stat.GetDiskId();
            break;
        }
    }
    // When the chosen disk is not in the list, the first entry is shown. The stored id and name
    // stay as they are, so the disk is picked again once a later list has it.
    if (!chosen && !stats.empty()) chosen = &stats.front();
    if (!chosen) {
        m_label->SetValueString(7, "%s", "---");
        return 0;
    }
    m_label->GetStatsLabel()->SetStatsString("Read: %.1f MB/Sec - Write: %.1f MB/Sec", chosen->GetReadRate(),
                                             chosen->GetWriteRate());
    // The percent sign goes in as a character argument: an activity of 12.46 reads "12.5 %".
    m_label->SetValueString(chosen->GetRepStatus(), "%.1f %c", chosen->GetDiskActivity(), '%');
    return 1;
}

norv::DiskMenuItems ZOA_MultiViewActivity::DiskMenuEntries() const {
    norv::DiskMenuItems entries{{"View Activity For All Disks", 0}};
    for (const ZOA_DiskActivityStat& stat : m_monitor.GetDiskStats())
        if (std::strcmp(stat.GetDiskName(), "All Disks") != 0)
            entries.emplace_back(QString("View Activity For %1").arg(QString::fromUtf8(stat.GetDiskName())),
                                 stat.GetDiskId());
    return entries;
}

void ZOA_MultiViewActivity::ShowDiskMenu(QContextMenuEvent* event) {
    norv::ExecDiskMenu(
        this, DiskMenuEntries(), event, [this] { ViewAllDisks(); },
        [this](QAction* action) { ViewSpecificDisk(action); });
}

// Keeps id, name and title in step: "C:" gives the title "C: Activity", an empty name the general
// one. Id 0 with a name means that the id is still to be found. The name must not be null, as its
// first character is read.
void ZOA_MultiViewActivity::SetDisk(uint32_t id, const char* name) {
    m_currentDiskId = id;
    norv::CopyText(m_currentDisk, name);
    if (name[0])
        norv::CopyText(m_title, std::string(name) + " Activity");
    else
        norv::CopyText(m_title, "Disk Activity");
}

void ZOA_MultiViewActivity::ViewAllDisks() {
    SetDisk(0, "");
    Update();
}

// The disk is looked up again because the list may have changed while the menu was open. A null
// action, id 0 or a disk that is gone falls back to all disks.
void ZOA_MultiViewActivity::ViewSpecificDisk(QAction* action) {
    const uint32_t id = action ? action->data().toUInt() : 0;
    bool found = false;
    for (const ZOA_DiskActivityStat& stat : m_monitor.GetDiskStats())
        if (id != 0 && stat.GetDiskId() == id) {
            SetDisk(id, stat.GetDiskName());
            found = true;
            break;
        }
    if (!found) SetDisk(0, "");
    Update();
}

int ZOA_MultiViewActivity::SaveConfig(ZOA_ConfigObj* viewConfig) {
    // The id is not saved; it is found again from the name in the next session's list.
    viewConfig->AddField("CurrentDisk", m_currentDisk);
    return 1;
}

int ZOA_MultiViewActivity::LoadConfig(ZOA_ConfigObj* viewConfig) {
    // Zeroed first, so that a field which is not filled in leaves the empty name, meaning all
    // disks.
    char name[64] = {};
    viewConfig->GetField("CurrentDisk", name, sizeof name);
    // The monitor has not been started at this point, so id 0 is passed and the first matching
    // Update replaces it.
    SetDisk(0, name);
    return 1;
}

void ZOA_MultiViewActivity::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId) Update();
}
