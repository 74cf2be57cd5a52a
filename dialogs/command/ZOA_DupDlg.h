// The search dialog: what a search scans (disks, directories, shares and files), with Options
// opening the search options on the same command. Mode 0 searches, any other mode saves.
#pragma once

#include <QDialog>
#include <QVBoxLayout>

class QToolButton;
class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_InputsWidget;
class ZOA_StatusLabel;
class ZUM_Config;

class ZOA_DupDlg : public QDialog {
    Q_OBJECT
public:
    ZOA_DupDlg(QWidget* parent, ZUM_Config* config, ZOA_DupConfigUser* user, ZOA_ConfigObj* params,
               ZOA_DupCommand* command, int mode);
    ~ZOA_DupDlg() override;

    int FillDialog(ZOA_DupCommand* command);
    int UpdateCommand(ZOA_DupCommand* command);

    ZOA_StatusLabel* GetStatus() const { return m_status; }
    ZOA_InputsWidget* GetInputs() const { return m_inputs; }
    QToolButton* GetAcceptButton() const { return m_accept; }

protected:
    int Validate();

protected slots:
    void Accept();
    void AdvancedOptions();
    void UpdateInputsDescription();

private:
    QVBoxLayout m_layout;
    ZOA_StatusLabel* m_status;
    ZOA_InputsWidget* m_inputs;
    QToolButton* m_accept;
    QToolButton* m_options;
    QToolButton* m_cancel;
    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    ZOA_DupCommand* m_command;
    int m_mode;
};
