// "Duplicate Files Search Commands": picks one of the user's saved search commands.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <QDialog>

#include <cstdint>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_DupConfigUser;

class ZOA_CommandSelectDlg : public QDialog, public ZOA_Object {
    Q_OBJECT
public:
    ZOA_CommandSelectDlg(QWidget* parent, ZOA_DupConfigUser* user);

    int UpdateDialog();
    int SelectCommand(uint32_t id);
    // The chosen id and name (at most capacity bytes with the terminator); 0 when none was chosen.
    int GetData(uint32_t* id, char* name, uint32_t capacity);
    QTreeWidget* GetList() const { return m_list; }

public slots:
    void ItemClicked(QTreeWidgetItem* item, int column);
    void Accept();

protected:
    int CreateCommandList();
    int UpdateCommandList();

private:
    // Takes the current highlighted row as the choice; 0 when there is none.
    int TakeCurrent();

    ZOA_DupConfigUser* m_user;
    uint32_t m_id = ZOA_NO_ID;
    char m_name[ZOA_MAX_NAME] = {};
    QTreeWidget* m_list;
    QToolButton* m_select;
    QToolButton* m_cancel;
};
