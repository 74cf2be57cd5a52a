// The stock options dialog over a user configuration: one tab per page the page flags name, and
// on the Advanced page one switch per advanced option the option flags name. It edits its own
// widgets; UpdateConfig writes into the user configuration only the values the user changed.
//
// Pages by flag: 0x01 General, 0x02 Reports, 0x04 E-mail, 0x08 Database, 0x10 Logs,
// 0x20 Advanced, 0x40 Server, 0x80 Network. Option flags: bit n shows the n-th advanced option
// (options past the 32nd always show).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QTabWidget;
class ZOA_ConfigObj;
class ZUM_Config;
class ZUM_ConfigUser;

class ZUM_OptionsDlg : public QDialog {
public:
    ZUM_OptionsDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                   uint32_t pageFlags, uint32_t optionFlags);
    ~ZUM_OptionsDlg() override;

    // Shows the user configuration's values. 0 without one.
    int FillDialog();
    // Writes the changed values back. 0 without a user configuration.
    int UpdateConfig();

    QTabWidget* GetTabs() const { return m_tabs; }
    // The editing widget of an option by its label (as shown, without the colon), or null.
    QWidget* FindOption(const QString& label) const;

private:
    struct Row;
    void BuildPages();
    // Fields whose switch is off (e-mail, database export, a log) are disabled.
    void UpdateEnabledFields();

    ZUM_ConfigUser* m_user;
    uint32_t m_pageFlags;
    uint32_t m_optionFlags;
    QTabWidget* m_tabs;
    std::vector<Row> m_rows;
};
