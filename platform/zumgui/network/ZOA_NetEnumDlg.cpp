/*
 * Follows an enumeration that its owner has already started, by asking the manager for its state
 * every 100 ms. StartProcess has to succeed before the window is run, since it starts the timer
 * that drives Poll. Poll refreshes the texts and closes the window when the manager is no longer
 * running. The active timer also serves as the mark that the enumeration is still being followed.
 */
#include "zumgui/network/ZOA_NetEnumDlg.h"

#include "zum/net/ZOA_NetEnumManager.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ZOA_NetEnumDlg::ZOA_NetEnumDlg(QWidget* parent, ZOA_NetEnumManager* manager, int multiHost, int cancel)
    : QDialog(parent), m_manager(manager), m_status(new QLabel("Please Wait ...", this)),
      m_found(new QLabel(this)), m_bar(new QProgressBar(this)), m_timer(new QTimer(this)),
      m_cancelable(cancel) {
    setModal(true);
    setWindowTitle("Searching Network");
    setWindowIcon(QIcon(":/images/web_16px.png"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 10);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->setMinimumWidth(380);
    column->addWidget(m_status);
    m_bar->setFixedHeight(20);
    // Named hosts give a share of the work each; a whole network has no known end.
    m_bar->setRange(0, multiHost ? 100 : 0);
    m_bar->setTextVisible(multiHost != 0);
    column->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    m_found->setText("Servers: 0, Shares: 0");
    row->addWidget(m_found, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->setVisible(cancel != 0);
    connect(buttons, &QDialogButtonBox::rejected, this, &ZOA_NetEnumDlg::reject);
    row->addWidget(buttons);
    column->addLayout(row);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ZOA_NetEnumDlg::Poll);
    setFixedSize(sizeHint());
}

int ZOA_NetEnumDlg::StartProcess() {
    // An idle manager has nothing to follow, so the timer is not started and the caller should not
    // run the window.
    if (!m_manager || m_manager->GetProcessStatus() == ZOA_STATUS_IDLE) return 0;
    // This first call only fills the texts: with the timer still inactive, Poll returns before it
    // can close a window that is not yet running. An enumeration that has already ended is handled
    // at the first tick.
    Poll();
    m_timer->start();
    return 1;
}

void ZOA_NetEnumDlg::Poll() {
    const char* text = m_manager->GetStatusString();
    if (text && *text) m_status->setText(QString::fromUtf8(text));
    m_found->setText(
        QString("Servers: %1, Shares: %2").arg(m_manager->GetServerCount()).arg(m_manager->GetShareCount()));
    // A range of 0 to 0 shows a busy bar without a value, so it is left alone. Otherwise the value
    // is capped: 130 is shown as 100.
    if (m_bar->maximum() > 0) m_bar->setValue(int(qMin<uint32_t>(m_manager->GetProgress(), 100)));
    const uint32_t status = m_manager->GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING || !m_timer->isActive()) return;
    // Stopped first, so no further tick can close the window twice. The failure branch calls the
    // base reject, because the override would return to the manager with StopAll.
    m_timer->stop();
    if (status == ZOA_STATUS_COMPLETED)
        accept();
    else
        QDialog::reject();
}

void ZOA_NetEnumDlg::reject() {
    // Escape reaches here too; an enumeration that may not be stopped is waited for.
    if (!m_cancelable && m_timer->isActive()) return;
    m_timer->stop();
    m_manager->StopAll();
    QDialog::reject();
}
