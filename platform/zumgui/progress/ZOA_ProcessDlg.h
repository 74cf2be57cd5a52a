// The progress window of a process manager that runs on its own threads (duplicate actions,
// hashing): a caption with the manager's status text, its status rows (picture, label, value),
// a bar, the time spent and Pause/Continue and Stop. When the manager leaves the running state
// the window calls StopProcess(0) (a manager's last step), shows the final status and the
// manager's results, plays the main window's notification sound and waits for Close; Stop calls
// StopProcess(1) at once. Closing the window while the manager runs stops it the same way, so
// exec() never returns with the manager still running.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class ZOA_ConfigObj;
class ZOA_StatusLabel;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_ProcManager;

// Parts of the window, by flag (the usual set is 282: bar, rows, pause and results).
inline constexpr uint32_t ZOA_PROCESS_DLG_BAR = 0x002;
inline constexpr uint32_t ZOA_PROCESS_DLG_ROWS = 0x008;
inline constexpr uint32_t ZOA_PROCESS_DLG_PAUSE = 0x010;
inline constexpr uint32_t ZOA_PROCESS_DLG_RESULTS = 0x100;

class ZOA_ProcessDlg : public QDialog {
public:
    // playSound: plays the notification sound of a type when the run ends (the main window's); may
    // be empty.
    ZOA_ProcessDlg(QWidget* parent, Qt::WindowFlags windowFlags, std::function<void(uint32_t)> playSound,
                   ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params, ZUM_ProcManager* manager,
                   const char* title, uint32_t flags);

    // Starts following the manager (which the caller has started). 0 without a manager.
    int StartProcess();

    // 1: the window closes by itself once the manager has ended (for callers that show the
    // outcome in a window of their own).
    int m_closeWhenDone = 0;

    int IsProcessEnded() const { return m_ended; }
    ZOA_StatusLabel* GetCaption() const { return m_caption; }
    QTreeWidget* GetStatusView() const { return m_rows; }
    QPushButton* GetPauseButton() const { return m_pause; }
    QPushButton* GetStopButton() const { return m_stop; }
    QPushButton* GetCloseButton() const { return m_close; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Poll();
    void FillRows();
    void UpdateRows();
    void PauseOrContinue();
    void Stop();
    void Finish(int cancel);
    void ShowResults();

    std::function<void(uint32_t)> m_playSound;
    ZUM_ProcManager* m_manager;
    uint32_t m_flags;
    ZOA_StatusLabel* m_caption;
    QTreeWidget* m_rows;
    QProgressBar* m_bar;
    QLabel* m_time;
    QPushButton* m_pause;
    QPushButton* m_stop;
    QPushButton* m_close;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    int m_paused = 0;
    int m_ended = 0;
};
