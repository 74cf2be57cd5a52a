// Picks several disks, directories and files at once from a tree of the file system. The
// accept button carries the caller's text and icon; GetSelectedInputs gives the chosen paths in
// path order as inputs (directory 0, file 1), leaving out what lies inside a chosen directory.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <QDialog>

#include <cstdint>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;
class ZOA_ConfigObj;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_FileNavigatorDlg : public QDialog {
public:
    ZOA_FileNavigatorDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                         const char* title, const char* buttonText, const char* buttonIcon);

    // Shows the file system from "/" with startDir (null: the user's home) open and current. 1.
    int FillDialog(const char* startDir = nullptr);
    // Appends one item per chosen input (data: the input type; name: the path). Nonzero when at
    // least one was appended.
    int GetSelectedInputs(ZOA_List<uint32_t>* inputs) const;

    QTreeView* GetTreeView() const { return m_view; }
    QFileSystemModel* GetModel() const { return m_model; }
    QPushButton* GetAcceptButton() const { return m_accept; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Chooses the typed path when it exists and is not the choice already; true when it did.
    bool GoTo();
    QStringList SelectedPaths() const;

    QFileSystemModel* m_model;
    QTreeView* m_view;
    QLineEdit* m_path;
    QPushButton* m_accept;
};
