// Asks for a network drive to connect: its name (where Windows had a drive letter), the share
// ("//server/share", "\\server\share" or "smb://server[:port]/share") and, when the share wants
// another account than the user's, a user name and password. It accepts only a share path that
// carries no account of its own.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class ZOA_NetDisk;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_ConnectNetworkDriveDlg : public QDialog {
public:
    ZOA_ConnectNetworkDriveDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user);

    // Fills the drive from the entries; 0 when the share path is not one.
    int GetData(ZOA_NetDisk* disk) const;

    QLineEdit* GetNameEdit() const { return m_name; }
    QLineEdit* GetShareEdit() const { return m_share; }
    QCheckBox* GetCustomLogin() const { return m_custom; }
    QLineEdit* GetUserEdit() const { return m_user; }
    QLineEdit* GetPasswordEdit() const { return m_password; }

    // "\\server\share" becomes "//server/share"; surrounding blanks and trailing slashes go.
    static QString NormalizeShare(const QString& text);

    // Accepts only a share path without an account, and a user name when another account is asked for.
    void accept() override;

private:
    QLineEdit* m_name;
    QLineEdit* m_share;
    QCheckBox* m_custom;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
