// Edits one kind of e-mail's options: subject, attachment format and the ZIP flag.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class ZOA_EmailOptions;

class ZOA_EmailOptionsDlg : public QDialog {
public:
    ZOA_EmailOptionsDlg(QWidget* parent, const char* title, ZOA_EmailOptions* options);

    int FillDialog();
    // The controls into the options. 1.
    int GetOptions();

private:
    ZOA_EmailOptions* m_options;
    QLineEdit* m_subject;
    QComboBox* m_format;
    QCheckBox* m_zip;
};
