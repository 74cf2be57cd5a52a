/*
 * Lists classification modes as check box rows and hands the checked ones back through a list of
 * the caller's. FillDialog makes the rows and stores each mode in its row's user data; after the
 * dialog is accepted, GetReportData reads the modes back from there. UpdateOk ties the OK button
 * to the check marks, so the dialog cannot be accepted through it with nothing checked.
 */
#include "zumgui/charts/ZOA_SlidesSelectDlg.h"

#include "zum/classify/ZOA_CatReport.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ZOA_SlidesSelectDlg::ZOA_SlidesSelectDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle("View Slides");
    setWindowIcon(QIcon(":/images/slides_16px.png"));
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel("Select the file properties to show as slides:", this);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    column->addWidget(text);
    m_list->setAlternatingRowColors(true);
    m_list->setIconSize(QSize(16, 16));
    column->addWidget(m_list, 1);
    // Runs after each click on a check box, as a changed check state counts as a changed item.
    connect(m_list, &QListWidget::itemChanged, this, [this] { UpdateOk(); });

    auto* row = new QHBoxLayout;
    auto* all = new QPushButton("Select All", this);
    auto* none = new QPushButton("Unselect All", this);
    connect(all, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText("View Slides");
    m_ok->setIcon(QIcon(":/images/slides_16px.png"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    column->addLayout(row);
    resize(420, 420);
}

int ZOA_SlidesSelectDlg::FillDialog(ZOA_List<uint32_t>* modes, uint32_t flags) {
    m_list->clear();
    if (!modes || modes->Count() == 0) return 0;
    for (const ZOA_ListItem<uint32_t>& item : *modes) {
        const uint32_t mode = item.GetData();
        auto* row = new QListWidgetItem(
            QIcon(ZUM_GetClsModeChartType(mode) == ZOA_CLS_CHART_BARS ? ":/images/bar_chart_16px.png"
                                                                      : ":/images/pie_chart_16px.png"),
            QString("Duplicate Files Per %1").arg(ZUM_GetClsModeDescription(mode)));
        // GetReportData takes the mode from this value, not from the row's text.
        row->setData(Qt::UserRole, mode);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Bit 0 of flags decides: 0 checks every row, 1 leaves them all unchecked.
        row->setCheckState(flags & 1 ? Qt::Unchecked : Qt::Checked);
        m_list->addItem(row);
    }
    // The rows got their check states before they joined the list, so no itemChanged signal has
    // set the button yet.
    UpdateOk();
    return 1;
}

int ZOA_SlidesSelectDlg::GetReportData(ZOA_List<uint32_t>* modes) {
    if (!modes) return 0;
    // The modes are gathered before the caller's list is touched, so with nothing checked that
    // list keeps its items. If an append fails further down, it holds only the modes added so far.
    std::vector<uint32_t> chosen;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            chosen.push_back(m_list->item(i)->data(Qt::UserRole).toUInt());
    if (chosen.empty()) return 0;
    modes->Clear();
    for (uint32_t mode : chosen)
        if (!modes->AddItemToTail(mode)) return 0;
    return 1;
}

void ZOA_SlidesSelectDlg::SetAllChecked(bool checked) {
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    UpdateOk();
}

// Stops at the first checked row; an empty list leaves the button disabled.
void ZOA_SlidesSelectDlg::UpdateOk() {
    bool any = false;
    for (int i = 0; i < m_list->count() && !any; ++i)
        any = m_list->item(i)->checkState() == Qt::Checked;
    // m_ok stays null until the constructor has made the button box, which is after the signal is
    // connected.
    if (m_ok) m_ok->setEnabled(any);
}
