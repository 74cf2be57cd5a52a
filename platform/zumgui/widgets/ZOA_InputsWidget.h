// The editor of a search's inputs: directories (also network shares by their path) and single
// files, in search order. It edits its own rows; FillWidget and UpdateInputs move them from and
// to a list whose item names are the paths and whose values are the types (0 directory, 1 file).
#pragma once

#include "zoa/core/ZOA_List.h"

#include <QWidget>

#include <cstdint>

class QTreeWidget;
class QToolButton;
class ZUM_Config;
class ZUM_ConfigUser;
class ZOA_ConfigObj;

class ZOA_InputsWidget : public QWidget {
    Q_OBJECT
public:
    ZOA_InputsWidget(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                     const char* title, uint32_t flags);

    int FillWidget(ZOA_List<uint32_t>* inputs);
    // Replaces the list's items by the rows. 0 when an item cannot be added.
    int UpdateInputs(ZOA_List<uint32_t>* inputs);
    // Counts the rows: network shares (a, with one decimal field per server in servers), disk
    // roots (b), other directories (c) and files. 0 when there is no row.
    int AnalyzeInputs(ZOA_ConfigObj* servers, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* files);
    uint32_t GetInputCount() const;
    // Appends a row unless that path is listed already; 1 when added.
    int AddInput(uint32_t type, const char* path);
    // Removes the highlighted rows. 1.
    int RemoveSelected();

signals:
    void InputsChanged();

private:
    void AddDirectory();
    void AddFile();

    QTreeWidget* m_list;
    QToolButton* m_addDir;
    QToolButton* m_addFile;
    QToolButton* m_remove;
};
