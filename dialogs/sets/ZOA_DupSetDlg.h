// "Duplicate Files Set": every file of one set, which one is the original, which are marked as
// duplicates and the set's action with its target directory. Every click changes the set at
// once. From the list the user opens files and folders, shows properties, hashes chosen files
// and compares them.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <QBoxLayout>
#include <QDialog>

class QComboBox;
class QContextMenuEvent;
class QLineEdit;
class QToolButton;
class QTreeWidgetItem;
class ZOA_ConfigObj;
class ZOA_DupFile;
class ZOA_DupReport;
class ZOA_DupSet;
class ZOA_DupSetFileView;
class ZOA_StatusLabel;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_DupSetDlg : public QDialog, public ZOA_Object {
    Q_OBJECT
public:
    ZOA_DupSetDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                  ZOA_DupReport* report, ZOA_DupSet* set);
    ~ZOA_DupSetDlg() override;
    void Destroy() override { delete this; }

    int FillDialog();
    // Writes the action back; 0 when a move action was dropped for a missing directory.
    int UpdateDupSet();
    void ctxEvent(QContextMenuEvent* event);

    ZOA_DupSetFileView* GetFileView() const { return m_files; }
    QComboBox* GetActionCombo() const { return m_action; }
    QLineEdit* GetValueEdit() const { return m_value; }
    QLineEdit* GetSizeEdit() const { return m_size; }
    QLineEdit* GetSignatureEdit() const { return m_signature; }
    QToolButton* GetBrowseButton() const { return m_browse; }
    ZOA_StatusLabel* GetStatus() const { return m_status; }

public slots:
    void FileClicked(QTreeWidgetItem* item, int column);
    void FileSelected(QTreeWidgetItem* item, int column);
    void ActionTypeChanged(int index);
    void OpenFileWith();
    void FileProperties();
    void OpenFileLocation();
    void HashSignatures();
    void CompareFiles();
    void SelectFile();
    void UnselectFile();
    void SelectOldestDuplicates();
    void SelectNewestDuplicates();
    void SelectAllFiles();
    void UnselectAllFiles();
    void SetOriginalFile();
    void BrowseActionValue();
    void CloseDialog();
    // Puts a row's box back to its file's stored mark.
    void ShowStoredMark(QTreeWidgetItem* item, int column);

protected:
    int CreateFileList();
    int UpdateActionList();
    int UpdateFileList();
    int ValidateSelection();
    void closeEvent(QCloseEvent* event) override;

private:
    // The current row when it is selected, else null.
    QTreeWidgetItem* CurrentSelected() const;
    ZOA_DupFile* FileOf(QTreeWidgetItem* row) const;
    QString PathOf(ZOA_DupFile* file) const;
    // The selection rule: one more selected file still leaves one unselected.
    bool MaySelectOneMore() const;
    QStringList SelectedPaths() const;

    int m_updating = 0;
    QBoxLayout m_mainLayout{QBoxLayout::TopToBottom};
    QBoxLayout m_bottomLayout{QBoxLayout::LeftToRight};
    ZOA_StatusLabel* m_status = nullptr;
    ZOA_DupSetFileView* m_files = nullptr;
    QLineEdit* m_size = nullptr;
    QLineEdit* m_signature = nullptr;
    QComboBox* m_action = nullptr;
    QLineEdit* m_value = nullptr;
    QToolButton* m_browse = nullptr;
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    ZOA_DupReport* m_report;
    ZOA_DupSet* m_set;
};
