// "Export Reports": the settings of a batch export that writes one report file per category into
// one directory: the report format, the report type and the directory. It writes nothing; the
// caller reads the choices after an accepted exec (GetData). Ok takes only a directory that exists.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QToolButton;
class ZUM_Config;
class ZUM_ConfigUser;

// Offer the report type that writes every set of each category.
inline constexpr uint32_t ZOA_BATCH_DLG_ALL_SETS = 0x1;

class ZOA_SaveReportBatchDlg : public QDialog {
public:
    // The pointers are kept, not owned (both may be null).
    ZOA_SaveReportBatchDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, const char* title,
                           uint32_t flags);

    // The chosen format id, report mode and directory (UTF-8, no trailing '/' but for "/").
    // Nonzero when the directory fit whole into directory[capacity].
    int GetData(unsigned long* format, unsigned long* mode, char* directory, unsigned long capacity) const;

    QComboBox* GetFormatCombo() const { return m_format; }
    QComboBox* GetTypeCombo() const { return m_type; }
    QLineEdit* GetDirectoryEdit() const { return m_directory; }

private:
    void Browse();
    void TryAccept();
    QString Chosen() const;

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    QComboBox* m_format;
    QComboBox* m_type;
    QLineEdit* m_directory;
};
