/*
 * Shows a sound list as rows and writes each edit straight into the sound behind the row.
 * UpdateSoundsView fills the rows and stores each item's id in its first column; RowChanged and
 * Browse use that id to find the sound again. Ticking a row reaches RowChanged, a double click
 * reaches Browse. The list must not be null, and the caller fills the view with UpdateSoundsView,
 * as the constructor leaves it empty.
 */
#include "zumgui/window/ZOA_SoundListDlg.h"

#include "zum/records/ZOA_SoundList.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

ZOA_SoundListDlg::ZOA_SoundListDlg(QWidget* parent, ZOA_SoundList* list) : QDialog(parent), m_list(list) {
    setWindowTitle("Notification Sounds");
    setWindowIcon(QIcon(":/images/sound_16px.png"));
    auto* layout = new QVBoxLayout(this);
    m_view = new QTreeWidget(this);
    m_view->setColumnCount(2);
    m_view->setHeaderLabels({"Event", "Sound File"});
    m_view->setRootIsDecorated(false);
    m_view->header()->resizeSection(0, 250);
    layout->addWidget(m_view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_view, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int column) { RowChanged(row, column); });
    connect(m_view, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row, int) { Browse(row); });
    resize(660, 260);
}

int ZOA_SoundListDlg::UpdateSoundsView() {
    // Setting check states and texts would otherwise emit itemChanged and run RowChanged on rows
    // that do not have their id yet.
    const QSignalBlocker quiet(m_view);
    m_view->clear();
    for (ZOA_ListItem<ZOA_Sound*>& item : *m_list) {
        ZOA_Sound* sound = item.GetData();
        if (!sound) continue;
        auto* row = new QTreeWidgetItem(m_view);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, sound->IsEnabled() ? Qt::Checked : Qt::Unchecked);
        row->setText(0, QString::fromUtf8(sound->GetDescription()));
        row->setText(1, QString::fromUtf8(sound->GetFileName()));
        row->setData(0, Qt::UserRole, item.GetId());
    }
    return 1;
}

void ZOA_SoundListDlg::RowChanged(QTreeWidgetItem* row, int column) {
    ZOA_Sound* sound = nullptr;
    // Column 0 holds the check box; changes of the file column are stored by Browse itself.
    if (column != 0 || !m_list->GetSound(row->data(0, Qt::UserRole).toUInt(), &sound) || !sound) return;
    sound->SetEnabled(row->checkState(0) == Qt::Checked ? 1 : 0);
}

void ZOA_SoundListDlg::Browse(QTreeWidgetItem* row) {
    ZOA_Sound* sound = nullptr;
    if (!row || !m_list->GetSound(row->data(0, Qt::UserRole).toUInt(), &sound) || !sound) return;
    const QString file = QFileDialog::getOpenFileName(this, "Select Sound File", row->text(1),
                                                      "Sound Files (*.wav *.oga *.ogg)");
    // Empty when the user cancelled: the sound keeps its file.
    if (file.isEmpty()) return;
    sound->SetFileName(file.toUtf8().constData());
    // Blocks the view's own signals only; the model still tells the view to repaint the new text.
    const QSignalBlocker quiet(m_view);
    row->setText(1, file);
}
