// "Duplicate Files Removal Actions": one row per planned action with a tick; the dialog changes
// only the records' selected flags and counts the ticked actions and their size. exec() returns
// 1 only through Execute and a Yes to its warning.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <QDialog>

#include <cstdint>

class QContextMenuEvent;
class QToolButton;
class QTreeWidgetItem;
class ZOA_ConfigObj;
class ZOA_DupActionView;
class ZOA_StatusLabel;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_PathHash;
struct tagZOA_DUP_ACTION;
struct tagZOA_DUP_ACTION_LIST;

class ZOA_DupPreviewDlg : public QDialog, public ZOA_Object {
    Q_OBJECT
public:
    ZOA_DupPreviewDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                      ZUM_PathHash* paths, tagZOA_DUP_ACTION_LIST* actions);

    int UpdateDialog();
    uint32_t GetSelectedFiles() const { return m_selectedFiles; }
    uint64_t GetSelectedSpace() const { return m_selectedSpace; }
    void SetSelectedFiles(uint32_t count) { m_selectedFiles = count; }
    void SetSelectedSpace(uint64_t space) { m_selectedSpace = space; }
    int ContextMenuEvent(QContextMenuEvent* event);

    ZOA_DupActionView* GetView() const { return m_view; }
    ZOA_StatusLabel* GetStatus() const { return m_status; }
    QToolButton* GetExecuteButton() const { return m_execute; }

public slots:
    void ExecuteActions();
    void ActionClicked(QTreeWidgetItem* item, int column);
    void ActionDoubleClicked(QTreeWidgetItem* item, int column);
    void OpenFileWith();
    void FileProperties();
    void SelectActions();
    void UnselectActions();
    void SelectAllActions();
    void UnselectAllActions();
    void SelectAllDeleteActions();
    void UnselectAllDeleteActions();

protected:
    int CreateDupView();
    int UpdateDupView();
    int UpdateStatus(int enableExecute);

private:
    // Ticks (on) or unticks a row and its record when it is not in that state yet.
    void SetRowTick(QTreeWidgetItem* row, bool on);
    // Visits every row (or the highlighted ones), changing those that pass the type filter
    // (0: any type).
    void TickRows(bool on, bool highlightedOnly, uint32_t onlyType);
    QTreeWidgetItem* HighlightedCurrent() const;

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    ZUM_PathHash* m_paths;
    tagZOA_DUP_ACTION_LIST* m_actions;
    uint32_t m_selectedFiles = 0;
    uint64_t m_selectedSpace = 0;
    ZOA_StatusLabel* m_status;
    ZOA_DupActionView* m_view;
    QToolButton* m_select;
    QToolButton* m_execute;
    QToolButton* m_close;
};
