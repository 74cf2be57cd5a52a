/*
 * Turns a word of chart bits into check boxes and back. The table kChartKinds drives both ways:
 * the constructor makes one box per entry, and UpdateDialog and GetReportData pair box i with
 * entry i, so m_kinds must keep the table's order and length. New boxes are unticked, so a caller
 * that wants a preset calls UpdateDialog before exec, and reads the choice after it.
 */
#include "zumgui/reports/ZOA_SummaryReportDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The summary writers' chart bits, two per kind (disk space, file count).
struct ChartKind {
    // No bit occurs in two entries, so the boxes are independent of each other.
    uint32_t bits;
    const char* text;
};
constexpr ChartKind kChartKinds[] = {
    {0x1 | 0x2, "Extensions"},
    {0x4 | 0x8, "File Categories"},
    {0x400000 | 0x800000, "Top Directories"},
    {0x100000 | 0x200000, "File Sizes"},
    {0x40000 | 0x80000, "File Attributes"},
    {0x400 | 0x800, "Users"},
    {0x10 | 0x20, "Creation Years"},
    {0x40 | 0x80, "Modification Years"},
    {0x100 | 0x200, "Last Access Years"},
    {0x1000 | 0x2000, "Recently Created"},
    {0x4000 | 0x8000, "Recently Modified"},
    {0x10000 | 0x20000, "Recently Accessed"},
};

} // namespace

ZOA_SummaryReportDlg::ZOA_SummaryReportDlg(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle("Summary Report");
    auto* column = new QVBoxLayout(this);
    auto* charts = new QGroupBox("Charts Per Report", this);
    auto* grid = new QGridLayout(charts);
    int n = 0;
    for (const ChartKind& kind : kChartKinds) {
        auto* box = new QCheckBox(kind.text, charts);
        // Two boxes to a row: the sixth, n = 5, lands in row 2, column 1.
        grid->addWidget(box, n / 2, n % 2);
        m_kinds.push_back(box);
        ++n;
    }
    column->addWidget(charts);
    auto* form = new QFormLayout;
    m_days = new QSpinBox(this);
    // The lower bound of 1 also keeps the cast to unsigned in GetReportData from meeting a
    // negative number.
    m_days->setRange(1, 3650);
    m_days->setValue(30);
    m_days->setSuffix(" days");
    form->addRow("Recent activity over the last:", m_days);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("Save");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

int ZOA_SummaryReportDlg::UpdateDialog(uint32_t flags) {
    // One bit of a pair is enough to tick its box: 0x1 ticks "Extensions", and GetReportData then
    // gives 0x3. Bits outside the table are ignored and do not come back.
    for (size_t i = 0; i < m_kinds.size(); ++i)
        m_kinds[i]->setChecked((flags & kChartKinds[i].bits) != 0);
    return 1;
}

// On 0 neither output is written. No box ticked is still a valid answer: flags 0, result 1.
int ZOA_SummaryReportDlg::GetReportData(uint32_t* flags, uint32_t* days) const {
    if (result() != QDialog::Accepted || !flags || !days) return 0;
    uint32_t chosen = 0;
    for (size_t i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i]->isChecked()) chosen |= kChartKinds[i].bits;
    *flags = chosen;
    *days = static_cast<uint32_t>(m_days->value());
    return 1;
}
