// The label and value rows of a running process manager, or of the results a finished run
// stored: a two-column tree whose rows FillStatusList builds and UpdateStatusList refreshes.
#pragma once

#include <QTreeWidget>

#include <cstdint>

class ZOA_ConfigObj;
class ZUM_ProcManager;

class ZOA_StatusList : public QTreeWidget {
public:
    // minHeight: the list's minimum height in pixels; showIcons: 1 gives each row the manager's
    // icon; title: the label column's header.
    ZOA_StatusList(QWidget* parent, uint32_t minHeight, uint32_t showIcons, const char* title);

    // One row per status row of the manager, with its label and first value. 0 without a manager.
    int FillStatusList(ZUM_ProcManager* process);
    // Refreshes the values of the rows FillStatusList built (rows the manager no longer has read
    // "NA"). 0 without a manager.
    int UpdateStatusList(ZUM_ProcManager* process);
    // Shows the fields of a results object as rows (name, value), replacing every row. 0 without
    // an object.
    int UpdateStatusList(ZOA_ConfigObj* results);
    int ClearStatusList() {
        clear();
        return 1;
    }

private:
    uint32_t m_showIcons;
};
