// The properties of one file: name, place, size, times, owner and permissions.
#pragma once

#include <QDialog>

#include <cstdint>

class QFormLayout;
class ZUM_Config;
class ZUM_ConfigUser;
class ZOA_ConfigObj;

class ZOA_FilePropDlg : public QDialog {
public:
    ZOA_FilePropDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params);

    // Reads the file's properties (flags unused); 0 when the file cannot be read.
    int Init(const char* path, uint32_t flags);

private:
    QFormLayout* m_form;
};
