// Asks for the hosts whose shares to enumerate (names or addresses, with ":port" where needed,
// separated by ';', ',' or blanks) and the enumeration mode.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QRadioButton;

class ZOA_NetEnumSharesDlg : public QDialog {
public:
    ZOA_NetEnumSharesDlg(QWidget* parent, const char* title);

    int FillDialog();
    // The mode and the typed hosts (UTF-8, cut to capacity at a whole character). 1.
    int GetData(uint32_t* mode, char* text, uint32_t capacity) const;
    QLineEdit* GetHostsEdit() const { return m_hosts; }

private:
    QLineEdit* m_hosts;
    QRadioButton* m_checkMode;
    QRadioButton* m_listMode;
};
