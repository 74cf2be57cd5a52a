// Shown once, at the first start: a few advanced options the user may want on from the outset.
#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QVBoxLayout;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_FirstStartDlg : public QDialog {
public:
    ZOA_FirstStartDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user);

    // A check box for the advanced option of that name, checked when the option is on. 1.
    int AddOption(const char* name);
    // Writes the check boxes into the advanced options and clears the first-start flag. 1.
    int UpdateConfig();

private:
    ZUM_ConfigUser* m_user;
    QVBoxLayout* m_options;
    std::vector<QCheckBox*> m_boxes;
};
