// The signatures of a hash run: one row per file with its size and signature (or why it could
// not be read); files whose signatures match another's share a group number.
#pragma once

#include <QDialog>

class QTreeWidget;
class ZOA_ConfigObj;
class ZOA_HashReport;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_HashResultsDlg : public QDialog {
public:
    ZOA_HashResultsDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                       ZOA_HashReport* report);

    // Fills the rows; 0 when the report holds nothing to show.
    int UpdateDialog();
    QTreeWidget* GetView() const { return m_view; }

private:
    ZOA_HashReport* m_report;
    QTreeWidget* m_view;
};
