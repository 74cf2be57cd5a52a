// "General" page: report title, set limits, and saving and e-mailing the report at the end.
#pragma once

#include "dialogs/command/ZOA_DupCommandTab.h"
#include "zum/records/ZOA_EmailOptions.h"

#include <QGridLayout>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class ZOA_CheckBox;
class ZUM_Config;
class ZUM_ConfigUser;

// The title stored when the page's title is left empty.
inline constexpr const char* ZOA_DEFAULT_REPORT_TITLE = "Norvale Analysis Report";

// Create the page, call FillTab before showing it, and call UpdateTab once the user has accepted.
// Nothing is written to the command in between.
class ZOA_DupCommandTabO : public ZOA_DupCommandTab {
    Q_OBJECT
public:
    ZOA_DupCommandTabO(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user);

    int FillTab(ZOA_DupCommand* command) override;
    int UpdateTab(ZOA_DupCommand* command) override;

    // The getters hand out the live child widgets. The page keeps ownership, so the pointers end
    // with it.
    QLineEdit* GetTitleEdit() const { return m_title; }
    QSpinBox* GetMaxDupSets() const { return m_maxDupSets; }
    QSpinBox* GetMaxDisplaySets() const { return m_maxDisplaySets; }
    ZOA_CheckBox* GetSaveBox() const { return m_save; }
    QComboBox* GetSaveFormat() const { return m_saveFormat; }
    QComboBox* GetSaveKind() const { return m_saveKind; }
    QLineEdit* GetSaveFile() const { return m_saveFile; }
    QToolButton* GetBrowse() const { return m_browse; }
    ZOA_CheckBox* GetSendBox() const { return m_send; }
    QComboBox* GetSendFormat() const { return m_sendFormat; }
    QComboBox* GetSendKind() const { return m_sendKind; }
    QLineEdit* GetSendAddress() const { return m_sendAddress; }
    QToolButton* GetSendOptionsButton() const { return m_sendOptions; }
    // Points into the page itself. Changes made through it reach the command with the next
    // UpdateTab, and the next FillTab loads over them.
    ZOA_EmailOptions* GetEmailOptions() { return &m_emailOptions; }

public slots:
    void SaveReportClicked();
    // The index is ignored; the slot reads the format combo and the Save box itself, so it can be
    // called directly at any time.
    void SaveReportFormatChanged(int index);
    void BrowseSaveReportFile();
    void SendReportClicked();
    void SendReportOptionsClicked();

private:
    // Raw pointers that the page does not delete.
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    QGridLayout m_layout;
    QLabel* m_titleLabel;
    QLineEdit* m_title;
    QLabel* m_maxDupSetsLabel;
    QSpinBox* m_maxDupSets;
    QLabel* m_maxDisplaySetsLabel;
    QSpinBox* m_maxDisplaySets;
    ZOA_CheckBox* m_save;
    QComboBox* m_saveFormat;
    QComboBox* m_saveKind;
    QLineEdit* m_saveFile;
    QToolButton* m_browse;
    ZOA_CheckBox* m_send;
    QComboBox* m_sendFormat;
    QComboBox* m_sendKind;
    QLineEdit* m_sendAddress;
    QToolButton* m_sendOptions;
    // Working options for the send report: loaded by FillTab, edited through
    // SendReportOptionsClicked and handed to the command by UpdateTab.
    ZOA_EmailOptions m_emailOptions{9, 615, 64};
};
