// The files a plain file search found: one row per file with its path, size, times and owner (and
// the matching rule when the search kept it), the search's figures under the list, and a context
// menu to open a file or its folder, show its properties and copy paths.
//
// The rows are made once by UpdateDialog, at most the report's display maximum of them (all when
// it is 0); the window says when the list is cut. The search report belongs to the caller and must
// outlive the window.
#pragma once

#include <QDialog>

#include <cstdint>

class QContextMenuEvent;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_ConfigObj;
class ZOA_SearchReport;
class ZOA_SearchRuleSet;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_MainWindow;

class ZOA_SearchResultsDlg : public QDialog {
public:
    ZOA_SearchResultsDlg(QWidget* parent, ZUM_MainWindow* mainWindow, ZUM_Config* config,
                         ZUM_ConfigUser* user, ZOA_ConfigObj* params, ZOA_SearchReport* report,
                         ZOA_SearchRuleSet* customRules);
    ~ZOA_SearchResultsDlg() override;

    // Fills the rows and the figures; 0 when the report holds no file.
    int UpdateDialog();

    // The full paths of the chosen rows (the selected ones, else the current one), in row order.
    QStringList SelectedPaths() const;
    // Copies the chosen paths, one a line, to the clipboard. The number copied.
    int CopyPaths();
    // Opens the folder of the current row with the desktop's file manager. 1 when it was started.
    int OpenContainingFolder();
    // Opens the current row's file with the desktop's program for it. 1 when it was started.
    int OpenFile();
    // Shows the properties of the current row's file.
    int FileProperties();

    QTreeWidget* GetView() const { return m_view; }
    QLabel* GetSummary() const { return m_summary; }

    // Columns of the rows.
    enum Column {
        ColName,
        ColDirectory,
        ColSize,
        ColModified,
        ColCreated,
        ColAccessed,
        ColOwner,
        ColRule,
        ColCount
    };

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString CurrentPath() const;

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    ZOA_SearchReport* m_report;
    QTreeWidget* m_view;
    QLabel* m_summary;
};
