/*
 * Shows processor and memory figures by polling a monitor from a timer. Init starts the monitor,
 * draws once so that the label does not wait a second for its first text, and then starts the
 * timer that calls Update again. Update draws either a loading text or the figures of one report.
 */
#include "dialogs/panes/ZOA_MultiViewSystem.h"

#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_SystemStatusLabel.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/core/ZOA_Report.h"
#include "zumgui/widgets/ZOA_DataLabelStats.h"

#include <QLabel>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cinttypes>

// m_monitor is built from m_window, which is ready by then because the base class is initialised
// before the members.
ZOA_MultiViewSystem::ZOA_MultiViewSystem(ZOA_MultiView* host)
    : ZOA_MultiViewTool(host, host, host ? host->GetWindow() : nullptr),
      m_monitor(m_window ? m_window->HostUserConfig() : nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new ZOA_SystemStatusLabel(this, m_title);
    // The statistics line is wider than a narrow side bar: let it take two lines there.
    m_label->GetStatsLabel()->setWordWrap(true);
    m_layout->addWidget(m_label, 1);
}

ZOA_MultiViewSystem::~ZOA_MultiViewSystem() {
    m_monitor.StopAll();
}

int ZOA_MultiViewSystem::Init() {
    uint32_t error = 0;
    // On failure no timer is started, so the label is not refreshed.
    if (!m_monitor.StartProcess(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_MultiViewSystem::Init: cannot start the system status monitor (ERR:%" PRIu32 ")",
                   error);
        return 0;
    }
    Update();
    m_timerId = startTimer(1000);
    // startTimer returns 0 on failure. The monitor is already running then and keeps running until
    // the destructor stops it.
    if (m_timerId == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewSystem::Init: Cannot start update timer");
        return 0;
    }
    return 1;
}

int ZOA_MultiViewSystem::Update() {
    m_label->GetTitleLabel()->setText(QString::fromUtf8(m_title));
    if (m_monitor.GetProcessStatus() == ZOA_MONITOR_LOADING) {
        m_label->GetStatsLabel()->SetStatsString("%s", "Loading, Please Wait ...");
        m_label->SetValueString(7, "%s", "---");
        return 1;
    }
    // The report is a local copy, so both labels show figures from the same reading.
    const ZOA_SystemStatusReport report = m_monitor.GetReport();
    // The percent sign goes in as a character argument: a use of 12.34 gives "CPU  12.3 %".
    m_label->SetValueString(report.GetRepStatus(), "CPU  %.1f %c", report.GetCpuUsage(), '%');
    m_label->GetStatsLabel()->SetStatsString("Memory Usage: %.1f %c   Free: %.1f MB", report.GetMemoryUsage(),
                                             '%', report.GetFreeMemory());
    return 1;
}

void ZOA_MultiViewSystem::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId) Update();
}
