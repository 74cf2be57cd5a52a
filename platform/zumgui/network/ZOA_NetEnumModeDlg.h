// Asks how a network search looks at the network: the view of its share selection (0 one list
// of shares, 1 servers with their shares) and the enumeration mode (0 only shares this user may
// open, 1 every listed share, without opening them).
#pragma once

#include <QDialog>

#include <cstdint>

class QRadioButton;

class ZOA_NetEnumModeDlg : public QDialog {
public:
    explicit ZOA_NetEnumModeDlg(QWidget* parent);

    int FillDialog(uint32_t view, uint32_t mode);
    int GetData(uint32_t* view, uint32_t* mode) const;

private:
    QRadioButton* m_sharesView;
    QRadioButton* m_serversView;
    QRadioButton* m_checkMode;
    QRadioButton* m_listMode;
};
