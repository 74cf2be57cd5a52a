// A plain window over one loaded report: its header and its duplicate sets as a tree. The report
// database window shows reports in it while the full results window is not linked in.
#pragma once

#include <QDialog>

#include <memory>

class ZOA_DupReport;

namespace norv {

class ReportPreviewWindow : public QDialog {
public:
    // With owned set, the window deletes the report when it goes.
    ReportPreviewWindow(QWidget* parent, ZOA_DupReport* report, bool owned);
    ~ReportPreviewWindow() override;

    ZOA_DupReport* GetReport() const { return m_report; }

private:
    ZOA_DupReport* m_report;
    bool m_owned;
};

} // namespace norv
