// The modal progress window of a worker that runs on its own thread (a report export, a load, a
// search in the results): the worker's status text, a bar and the time spent. It closes by itself
// (accepted) once the worker leaves the running state. Closing it earlier (Cancel, Escape, the
// window's close button) only ends the dialog: the worker still runs, and the caller, seeing
// status 11, stops it.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class ZOA_ProgressObj;

class ZOA_ProgressDlgEx : public QDialog {
public:
    // percent: 1 the bar shows the worker's percentage, 0 a busy bar; cancel: 1 the user may
    // close the window while the worker runs.
    ZOA_ProgressDlgEx(QWidget* parent, ZOA_ProgressObj* progress, int percent, int cancel);

    // Starts following the worker: nonzero when there is one and it has left the idle state (it
    // runs, or has already ended and the dialog will close at once).
    int StartProcess();

    QLabel* GetStatusLabel() const { return m_status; }
    QProgressBar* GetProgressBar() const { return m_bar; }
    QPushButton* GetCancelButton() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    // The elapsed-time line (a derived window may hide it).
    QLabel* m_time;
    // 1: a worker that ends in any state but completed ends the window as rejected.
    int m_acceptOnlyCompleted = 0;

private:
    void Poll();
    void ShowState();

    ZOA_ProgressObj* m_progress;
    QLabel* m_status;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    int m_percent;
    int m_cancelable;
};
