/*
 * Follows a worker by polling it every 150 ms and closes itself when the worker is no longer
 * running. StartProcess refuses an idle worker, then starts the clock and timer; Poll refreshes
 * text, bar and time through ShowState and picks accept or reject from the final status. The
 * active timer doubles as the mark that the worker is still being followed, and closeEvent and
 * reject rely on it. Rejecting only ends the window; the worker is not told.
 */
#include "zumgui/progress/ZOA_ProgressDlgEx.h"

#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/text/ZOA_Format.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ZOA_ProgressDlgEx::ZOA_ProgressDlgEx(QWidget* parent, ZOA_ProgressObj* progress, int percent, int cancel)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          (cancel ? Qt::WindowCloseButtonHint : Qt::WindowType(0))),
      m_time(new QLabel(this)), m_progress(progress), m_status(new QLabel(this)),
      m_bar(new QProgressBar(this)), m_cancel(new QPushButton("Cancel", this)), m_timer(new QTimer(this)),
      m_percent(percent), m_cancelable(cancel) {
    setModal(true);
    setWindowTitle("Please Wait");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 10);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->setText("Please Wait ...");
    m_status->setMinimumWidth(380);
    column->addWidget(m_status);
    m_bar->setFixedHeight(20);
    // A range of 0 to 0 turns the bar into a busy indicator without a percentage.
    m_bar->setRange(0, m_percent ? 100 : 0);
    m_bar->setTextVisible(m_percent != 0);
    column->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    m_time->setText("Elapsed Time: 00:00:00");
    row->addWidget(m_time, 1);
    m_cancel->setVisible(m_cancelable != 0);
    connect(m_cancel, &QPushButton::clicked, this, &ZOA_ProgressDlgEx::reject);
    row->addWidget(m_cancel);
    column->addLayout(row);
    m_timer->setInterval(150);
    connect(m_timer, &QTimer::timeout, this, &ZOA_ProgressDlgEx::Poll);
    setFixedSize(sizeHint());
}

int ZOA_ProgressDlgEx::StartProcess() {
    // Poll takes a status other than running as the end, so an idle worker would close the window
    // at once as if it were done.
    if (!m_progress || m_progress->GetProcessStatus() == ZOA_STATUS_IDLE) return 0;
    m_clock.start();
    ShowState();
    // The first poll that may close the window runs inside exec().
    m_timer->start();
    return 1;
}

void ZOA_ProgressDlgEx::Poll() {
    if (!m_progress) return;
    ShowState();
    const uint32_t status = m_progress->GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING) return;
    m_timer->stop();
    // With m_acceptOnlyCompleted set, a worker that ended in another status rejects; without it
    // each end accepts, and a caller that needs the outcome must read the status itself.
    if (m_acceptOnlyCompleted && status != ZOA_STATUS_COMPLETED)
        QDialog::reject();
    else
        accept();
}

void ZOA_ProgressDlgEx::ShowState() {
    const char* text = m_progress->GetStatusString();
    // An empty text keeps the previous line on show.
    if (text && *text) m_status->setText(QString::fromUtf8(text));
    if (m_percent) m_bar->setValue(static_cast<int>(qMin<uint32_t>(m_progress->GetProgress(), 100)));
    char elapsed[32];
    ZOA_FormatTime(static_cast<uint64_t>(m_clock.elapsed()) / 1000 * 1000, elapsed, sizeof elapsed);
    // The formatter adds milliseconds; whole seconds are enough here.
    QString shown = QString::fromLatin1(elapsed);
    if (const auto dot = shown.lastIndexOf('.'); dot > 0) shown.truncate(dot);
    m_time->setText("Elapsed Time: " + shown);
}

void ZOA_ProgressDlgEx::closeEvent(QCloseEvent* event) {
    // Only a window still following its worker refuses to close; once the timer has stopped it
    // may.
    if (!m_cancelable && m_timer->isActive()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ZOA_ProgressDlgEx::reject() {
    // Escape reaches here too; a window that may not be cancelled waits for its worker.
    if (!m_cancelable && m_timer->isActive()) return;
    // Stopped first, so a later tick cannot accept a window already rejected.
    m_timer->stop();
    QDialog::reject();
}
