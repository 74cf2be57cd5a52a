// "Save Duplicate Files Report": the target file, the report format and type, and behind an
// expandable area the maximum sets, the title and compression. It writes nothing; the caller
// reads the choices after an accepted exec (GetData and options). The last format and type are
// remembered in the user configuration (in memory).
#pragma once

#include "dialogs/shared/ZOA_DupSaveReportOptions.h"

#include <QBoxLayout>
#include <QDialog>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;
class ZOA_DupReport;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_DupSaveReportDlg : public QDialog {
    Q_OBJECT
public:
    ZOA_DupSaveReportDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, int offerSql);

    int InitDialog(ZOA_DupReport* report);
    int GetData(unsigned long* format, unsigned long* mode, char* file, unsigned long size);

    ZOA_SAVE_REPORT_OPTIONS options;

    QLineEdit* GetFileEdit() const { return m_file; }
    QComboBox* GetFormatCombo() const { return m_format; }
    QComboBox* GetTypeCombo() const { return m_type; }
    QToolButton* GetBrowseButton() const { return m_browse; }
    QToolButton* GetAdvancedButton() const { return m_advancedButton; }
    ZOA_DupSaveReportOptions* GetAdvanced() const { return m_advanced; }

public slots:
    void Accept();
    void BrowseFileName();
    void FormatChanged(int index);
    void ModeChanged(int index);
    void AdvancedOptions();

private:
    uint32_t CurrentFormat() const;
    uint32_t CurrentMode() const;

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    uint32_t m_nextRow = 0;
    QBoxLayout m_mainLayout{QBoxLayout::TopToBottom};
    QGridLayout* m_grid = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_file = nullptr;
    QToolButton* m_browse = nullptr;
    ZOA_DupSaveReportOptions* m_advanced = nullptr;
    QToolButton* m_advancedButton = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_cancel = nullptr;
};
