// The modal window of a running network enumeration: its status text, a bar and the servers and
// shares found so far. It closes by itself (accepted) once the enumeration has completed; Cancel
// stops the enumeration and ends the window as rejected; a failed enumeration ends it rejected.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QTimer;
class ZOA_NetEnumManager;

class ZOA_NetEnumDlg : public QDialog {
public:
    // multiHost: the enumeration covers several named hosts (the bar shows their share);
    // cancel: 1 the user may stop it.
    ZOA_NetEnumDlg(QWidget* parent, ZOA_NetEnumManager* manager, int multiHost, int cancel);

    // Starts following the enumeration: nonzero when it has been started.
    int StartProcess();

    QLabel* GetStatusLabel() const { return m_status; }
    QLabel* GetFoundLabel() const { return m_found; }

    // Stops the enumeration and ends the window (the Cancel button and Escape).
    void reject() override;

private:
    void Poll();

    ZOA_NetEnumManager* m_manager;
    QLabel* m_status;
    QLabel* m_found;
    QProgressBar* m_bar;
    QTimer* m_timer;
    int m_cancelable;
};
