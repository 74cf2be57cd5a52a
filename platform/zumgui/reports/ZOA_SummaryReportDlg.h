// "Summary Report": asks which category charts a summary over several reports carries, and the
// number of days the recent-activity charts look back. Each choice sets both charts of its kind
// (disk space and file count), so the flags it gives are those of the summary writers.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QSpinBox;

class ZOA_SummaryReportDlg : public QDialog {
    Q_OBJECT
public:
    explicit ZOA_SummaryReportDlg(QWidget* parent);

    // Checks the kinds whose bits flags holds; 1.
    int UpdateDialog(uint32_t flags);
    // The chart flags of the checked kinds and the days; 0 when the dialog was not accepted.
    int GetReportData(uint32_t* flags, uint32_t* days) const;

private:
    std::vector<QCheckBox*> m_kinds;
    QSpinBox* m_days;
};
