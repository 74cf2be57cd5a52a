/*
 * Follows a process manager by polling it every 250 ms and ends the run through one function,
 * Finish. StartProcess starts the clock, builds the status rows and starts the timer; Poll then
 * refreshes time, caption, bar and row values until the status is neither running nor paused.
 * That, the Stop button and closing the window lead to Finish, which m_ended keeps to a single
 * run. Finish stops the manager before it reads the final status, and only then enables Close. The
 * constructor's flags decide which parts are shown and filled.
 */
#include "zumgui/progress/ZOA_ProcessDlg.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/records/ZOA_SoundList.h"
#include "zum/tasks/ZUM_ProcManager.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The caption's kind for a final process status.
uint32_t ProcessKindOf(uint32_t status) {
    // A cancelled run and one completed with errors share kind 4; a status not listed here gets 5.
    switch (status) {
    case ZOA_STATUS_COMPLETED:
        return 1;
    case ZOA_STATUS_CANCELED:
    case ZOA_STATUS_COMPLETED_ERRORS:
        return 4;
    default:
        return 5;
    }
}

QString ProcessElapsed(qint64 ms) {
    char text[32];
    // Integer division drops the milliseconds, so 61,999 becomes 61,000; the fraction the
    // formatter still prints is then cut at the last dot.
    ZOA_FormatTime(static_cast<uint64_t>(ms) / 1000 * 1000, text, sizeof text);
    QString shown = QString::fromLatin1(text);
    if (const auto dot = shown.lastIndexOf('.'); dot > 0) shown.truncate(dot);
    return shown;
}

} // namespace

ZOA_ProcessDlg::ZOA_ProcessDlg(QWidget* parent, Qt::WindowFlags windowFlags,
                               std::function<void(uint32_t)> playSound, ZUM_Config*, ZUM_ConfigUser*,
                               ZOA_ConfigObj*, ZUM_ProcManager* manager, const char* title, uint32_t flags)
    : QDialog(parent, windowFlags | Qt::Dialog | Qt::CustomizeWindowHint), m_playSound(std::move(playSound)),
      m_manager(manager), m_flags(flags), m_caption(new ZOA_StatusLabel(this)), m_rows(new QTreeWidget(this)),
      m_bar(new QProgressBar(this)), m_time(new QLabel(this)), m_pause(new QPushButton("Pause", this)),
      m_stop(new QPushButton("Stop", this)), m_close(new QPushButton("Close", this)),
      m_timer(new QTimer(this)) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title && *title ? title : "Please Wait"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    m_caption->setFixedHeight(48);
    m_caption->SetStatusString(2, "Operation In Progress, Please Wait ...");
    column->addWidget(m_caption);

    m_rows->setColumnCount(2);
    m_rows->setHeaderLabels({"Name", "Value"});
    m_rows->setRootIsDecorated(false);
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->setFocusPolicy(Qt::NoFocus);
    m_rows->header()->resizeSection(0, 200);
    m_rows->header()->setStretchLastSection(true);
    m_rows->setMinimumHeight(150);
    // Status rows and results use the same tree, so either flag makes it visible.
    m_rows->setVisible((m_flags & (ZOA_PROCESS_DLG_ROWS | ZOA_PROCESS_DLG_RESULTS)) != 0);
    column->addWidget(m_rows, 1);

    m_bar->setFixedHeight(20);
    m_bar->setRange(0, 100);
    m_bar->setVisible((m_flags & ZOA_PROCESS_DLG_BAR) != 0);
    column->addWidget(m_bar);

    auto* row = new QHBoxLayout;
    m_time->setText("Elapsed Time: 00:00:00");
    row->addWidget(m_time, 1);
    m_pause->setIcon(QIcon(":/images/pause_16px.png"));
    m_pause->setVisible((m_flags & ZOA_PROCESS_DLG_PAUSE) != 0);
    m_stop->setIcon(QIcon(":/images/stop_16px.png"));
    m_close->setIcon(QIcon(":/images/close_16px.png"));
    m_close->setEnabled(false);
    for (QPushButton* button : {m_pause, m_stop, m_close}) {
        button->setMinimumWidth(90);
        // Push buttons in a dialog are auto-default, so Enter could otherwise press Pause or Stop
        // during the run.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    column->addLayout(row);
    connect(m_pause, &QPushButton::clicked, this, &ZOA_ProcessDlg::PauseOrContinue);
    connect(m_stop, &QPushButton::clicked, this, &ZOA_ProcessDlg::Stop);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &ZOA_ProcessDlg::Poll);
    resize(520, 360);
}

int ZOA_ProcessDlg::StartProcess() {
    if (!m_manager) return 0;
    // Poll reads this clock, so it must run before the timer does.
    m_clock.start();
    FillRows();
    // The first poll that may end the manager runs inside exec().
    m_timer->start();
    return 1;
}

void ZOA_ProcessDlg::FillRows() {
    m_rows->clear();
    if (!(m_flags & ZOA_PROCESS_DLG_ROWS)) return;
    const uint32_t count = m_manager->GetStatusCount();
    for (uint32_t i = 0; i < count; ++i) {
        char label[ZUM_PROC_STATUS_TEXT] = {};
        char value[ZUM_PROC_STATUS_TEXT] = {};
        m_manager->GetStatusInfo(i, label, value);
        auto* item = new QTreeWidgetItem(m_rows);
        const char* icon = m_manager->GetStatusIcon(i);
        item->setIcon(0, QIcon(QString(":/images/") + QString::fromUtf8(icon ? icon : "ask_16px.png")));
        item->setText(0, QString::fromUtf8(label));
        item->setText(1, QString::fromUtf8(value));
    }
}

void ZOA_ProcessDlg::UpdateRows() {
    if (!(m_flags & ZOA_PROCESS_DLG_ROWS)) return;
    // Row i shows status i, the order FillRows built. Once ShowResults has replaced the rows this
    // match is gone, so no update may follow it.
    for (int i = 0; i < m_rows->topLevelItemCount(); ++i) {
        char value[ZUM_PROC_STATUS_TEXT] = {};
        m_manager->GetStatusValue(static_cast<uint32_t>(i), value);
        m_rows->topLevelItem(i)->setText(1, QString::fromUtf8(value));
    }
}

void ZOA_ProcessDlg::Poll() {
    if (m_ended) return;
    const uint32_t status = m_manager->GetProcessStatus();
    m_time->setText("Elapsed Time: " + ProcessElapsed(m_clock.elapsed()));
    // Paused counts as still alive; a status other than these two ends the run without a cancel.
    if (status != ZOA_STATUS_RUNNING && status != ZOA_STATUS_PAUSED) {
        Finish(0);
        return;
    }
    m_manager->UpdateStatusString();
    const char* text = m_manager->GetStatusString();
    // The paused caption tells how to resume, so the manager's text must not overwrite it.
    if (!m_paused)
        m_caption->SetStatusString(2, text && *text ? text : "Operation In Progress, Please Wait ...");
    // A manager that reports no progress leaves the bar where it is.
    if (m_manager->IsProgressReported())
        m_bar->setValue(static_cast<int>(qMin<uint32_t>(m_manager->GetProgress(), 100)));
    UpdateRows();
}

void ZOA_ProcessDlg::PauseOrContinue() {
    if (m_ended) return;
    if (m_paused) {
        // A refused request leaves the flag, button and caption as they are, so the three keep
        // matching.
        if (!m_manager->Continue()) return;
        m_paused = 0;
        m_pause->setText("Pause");
        m_pause->setIcon(QIcon(":/images/pause_16px.png"));
        m_caption->SetStatusString(2, "Operation In Progress, Please Wait ...");
    } else {
        if (!m_manager->Pause()) return;
        m_paused = 1;
        m_pause->setText("Continue");
        m_pause->setIcon(QIcon(":/images/play_16px.png"));
        m_caption->SetStatusString(3, "Paused, Press 'Continue' To Resume ...");
    }
}

void ZOA_ProcessDlg::Stop() {
    if (!m_ended) Finish(1);
}

void ZOA_ProcessDlg::Finish(int cancel) {
    // Set first, so that a further click, tick or close finds the run ended and does not enter
    // here again.
    m_ended = 1;
    m_timer->stop();
    // A paused manager must run on to see the stop.
    if (m_paused) m_manager->Continue();
    m_paused = 0;
    m_manager->StopProcess(cancel);
    // Read after StopProcess, so the caption, bar and sound go by the state after that last step,
    // not by what Poll saw.
    const uint32_t status = m_manager->GetProcessStatus();
    const char* text = m_manager->GetStatusString();
    m_caption->SetStatusString(ProcessKindOf(status), text && *text ? text : "Operation Completed");
    m_time->setText("Process Time: " + ProcessElapsed(m_clock.elapsed()));
    // Another outcome leaves the bar at its last reported value.
    if (status == ZOA_STATUS_COMPLETED) m_bar->setValue(100);
    UpdateRows();
    ShowResults();
    m_pause->setEnabled(false);
    m_stop->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setDefault(true);
    m_close->setFocus();
    if (m_playSound) m_playSound(ZUM_GetProcStatusSoundType(status));
    // Comes last, so the final state is in place when exec() returns to the caller.
    if (m_closeWhenDone) accept();
}

void ZOA_ProcessDlg::ShowResults() {
    if (!(m_flags & ZOA_PROCESS_DLG_RESULTS)) return;
    ZOA_ConfigObj* results = m_manager->GetResults();
    // Without results the last status rows stay in view instead of an empty tree.
    if (!results || !results->GetHead()) return;
    m_rows->clear();
    for (const ZOA_Field* field = results->GetHead(); field; field = field->GetNext()) {
        auto* item = new QTreeWidgetItem(m_rows);
        item->setIcon(0, QIcon(":/images/info_16px.png"));
        item->setText(0, QString::fromUtf8(field->GetName()));
        item->setText(1, QString::fromUtf8(field->GetValue() ? field->GetValue() : ""));
    }
    m_rows->setVisible(true);
}

void ZOA_ProcessDlg::closeEvent(QCloseEvent* event) {
    // QDialog::closeEvent calls reject() on a visible window, so Stop can be reached twice; the
    // second call finds m_ended set and does nothing.
    Stop();
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the manager has to be stopped here as well.
void ZOA_ProcessDlg::reject() {
    Stop();
    QDialog::reject();
}
