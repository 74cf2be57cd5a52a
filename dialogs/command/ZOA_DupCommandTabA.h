// "Actions" page: the command's removal actions in the order the engine tries them. Adding,
// editing, moving and deleting change the command at once; only the mode waits for UpdateTab.
#pragma once

#include "dialogs/command/ZOA_DupCommandTab.h"

#include <QVBoxLayout>

class QComboBox;
class QContextMenuEvent;
class QLabel;
class QToolButton;
class QTreeWidgetItem;
class ZOA_ConfigObj;
class ZOA_DupAction;
class ZOA_DupActionsView;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_DupCommandTabA : public ZOA_DupCommandTab {
    Q_OBJECT
public:
    ZOA_DupCommandTabA(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params);

    int FillTab(ZOA_DupCommand* command) override;
    int UpdateTab(ZOA_DupCommand* command) override;
    int UpdateActionsView();
    int ContextMenuEvent(QContextMenuEvent* event);

    ZOA_DupActionsView* GetView() const { return m_view; }
    QComboBox* GetModeCombo() const { return m_mode; }
    // The icon of an action type's row.
    static const char* GetActionIcon(uint32_t type);

public slots:
    void ActionClicked(QTreeWidgetItem* item, int column);
    void AddAction();
    void EditAction();
    void MoveActionUp();
    void MoveActionDown();
    void DeleteAction();

private:
    // Runs the action dialog on the action; 1 when it was accepted (and written back).
    int RunActionDialog(ZOA_DupAction* action);
    ZOA_DupAction* SelectedAction() const;
    void MoveAction(bool up);

    QVBoxLayout m_layout;
    ZOA_DupActionsView* m_view;
    QToolButton* m_add;
    QToolButton* m_edit;
    QToolButton* m_delete;
    QLabel* m_modeLabel;
    QComboBox* m_mode;
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    ZOA_DupCommand* m_command = nullptr;
};
