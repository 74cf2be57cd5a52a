// The process errors of a run (files that could not be read, removed, ...): one row per kept
// entry with its date, time, name and description, and a caption that tells how many errors the
// run had, also when the log kept fewer than that. "Copy" puts the rows on the clipboard as
// tab-separated lines.
#pragma once

#include <QDialog>

class QTreeWidget;
class ZOA_ProcessLog;
class ZOA_StatusLabel;

class ZOA_ProcessLogDlg : public QDialog {
public:
    ZOA_ProcessLogDlg(QWidget* parent, ZOA_ProcessLog* log);

    // Fills the view from the log (read once its writers have stopped). 1; 0 without a log.
    int UpdateLogView();
    // The rows as tab-separated lines.
    QString GetLogText() const;

    QTreeWidget* GetLogView() const { return m_view; }
    ZOA_StatusLabel* GetCaption() const { return m_caption; }

private:
    ZOA_ProcessLog* m_log;
    ZOA_StatusLabel* m_caption;
    QTreeWidget* m_view;
};
