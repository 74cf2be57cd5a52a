/*
 * Polls a classifier every 100 ms while the window is up and mirrors its progress in the bar. The
 * timer starts on show; the first tick that finds the classifier out of the running state stops
 * the timer and accepts, whatever the final status was, while Cancel rejects.
 */
#include "zumgui/progress/ZOA_FilterProgressDlg.h"

#include "zoa/core/ZOA_Types.h"
#include "zum/classify/ZOA_ViewClassifier.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

ZOA_FilterProgressDlg::ZOA_FilterProgressDlg(QWidget* parent, ZOA_ViewClassifier* classifier)
    : QDialog(parent), m_classifier(classifier), m_bar(new QProgressBar(this)), m_timer(new QTimer(this)) {
    setModal(true);
    setWindowTitle("Please Wait");
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel("Classifying Files, Please Wait ...", this);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    column->addWidget(text);
    m_bar->setRange(0, 100);
    m_bar->setFixedHeight(20);
    m_bar->setMinimumWidth(340);
    column->addWidget(m_bar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ZOA_FilterProgressDlg::Poll);
    setFixedSize(sizeHint());
}

void ZOA_FilterProgressDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_timer->start();
}

void ZOA_FilterProgressDlg::Poll() {
    // With nothing to follow, the window would stay open until cancelled, so it rejects itself on
    // the first tick.
    if (!m_classifier) {
        m_timer->stop();
        reject();
        return;
    }
    // QProgressBar ignores a value outside its range, so a progress of 103 is cut to 100 first.
    m_bar->setValue(static_cast<int>(qMin<uint32_t>(m_classifier->GetProgress(), 100)));
    if (m_classifier->GetProcessStatus() != ZOA_STATUS_RUNNING) {
        m_timer->stop();
        accept();
    }
}
