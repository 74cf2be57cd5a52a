// The installed classification plug-ins: one row per plug-in of the user configuration's list
// (name, version, author, file, status), with its groups and classes shown below for the current
// row. Works on the live user configuration: a plug-in added, removed, switched on or off is so
// at once. Added plug-ins are copied into the user's plug-in directory after they were read as
// plug-ins; the product's own plug-in can be neither removed nor switched off.
#pragma once

#include <QDialog>

#include <string>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_ClsClassGroup;
class ZOA_ClsModuleInfo;
class ZOA_ConfigObj;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_ClsPluginsDlg : public QDialog {
public:
    ZOA_ClsPluginsDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params);

    // Fills the rows from the plug-in list and shows the first one's groups. 1.
    int FillDialog();

    // Installs the plug-in file at path: it must read as a plug-in; a plug-in or file of the same
    // name is replaced only after the user agreed. 1 when it was installed.
    int AddPlugin(const QString& path);
    // Removes the plug-in of that name and its file in the user's plug-in directory, after asking.
    // 1 when it was removed.
    int RemovePlugin(const QString& name);
    // Switches the plug-in of that name on or off. 1 when its state is as asked afterwards.
    int SetPluginEnabled(const QString& name, int on);
    // Shows the groups and classes of the plug-in of that name. 1 when its file could be read.
    int ShowPluginClasses(const QString& name);

    QTreeWidget* GetView() const { return m_view; }
    QTreeWidget* GetClassView() const { return m_classes; }
    QPushButton* GetRemoveButton() const { return m_remove; }

private:
    void AddClicked();
    void RemoveClicked();
    void CurrentChanged(QTreeWidgetItem* row);
    void RowChanged(QTreeWidgetItem* row, int column);
    void AddGroupRows(ZOA_ClsClassGroup* group, QTreeWidgetItem* parent);
    QTreeWidgetItem* FindRow(const QString& name) const;
    ZOA_ClsModuleInfo* FindModule(const QString& name) const;
    // Writes the bytes into the user's plug-in directory under fileName, through a temporary
    // file renamed over the target. 0 or an errno value.
    int InstallFile(const std::string& fileName, const QByteArray& bytes);
    uint32_t NextModuleId() const;
    // True when an entry other than except reads a file of that name.
    bool IsFileInUse(const std::string& fileName, const ZOA_ClsModuleInfo* except = nullptr) const;

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    QTreeWidget* m_view;
    QTreeWidget* m_classes;
    QPushButton* m_add;
    QPushButton* m_remove;
};
