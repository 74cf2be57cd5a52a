// The advanced area of the save-report dialog: maximum sets, report title and compression. It
// lives only while the area is expanded; the dialog keeps the values otherwise.
#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QSpinBox;
class ZOA_CheckBox;

typedef struct tagZOA_SAVE_REPORT_OPTIONS {
    char title[260];
    uint32_t maxSets;
    int compress;
} ZOA_SAVE_REPORT_OPTIONS;

class ZOA_DupSaveReportOptions : public QWidget {
public:
    explicit ZOA_DupSaveReportOptions(QWidget* parent);

    // Compression is offered for compact and detailed reports in HTML, text, CSV and XML only.
    static bool CompressionAllowed(uint32_t format, uint32_t mode) {
        return (mode == 1 || mode == 5) && (format == 0 || format == 1 || format == 2 || format == 5);
    }

    int SetData(uint32_t format, uint32_t mode, const ZOA_SAVE_REPORT_OPTIONS* options);
    int GetData(uint32_t format, uint32_t mode, ZOA_SAVE_REPORT_OPTIONS* options) const;
    int FormatChanged(uint32_t format, uint32_t mode);
    int ModeChanged(uint32_t format, uint32_t mode) { return FormatChanged(format, mode); }

    QSpinBox* GetMaxSets() const { return m_maxSets; }
    QLineEdit* GetTitle() const { return m_title; }
    ZOA_CheckBox* GetCompress() const { return m_compress; }

private:
    QSpinBox* m_maxSets;
    QLineEdit* m_title;
    ZOA_CheckBox* m_compress;
};
