/*
 * Edits a list of search inputs in rows of its own, so the caller's list changes only when
 * UpdateInputs is called. The path is a row's text and the type sits in its Qt::UserRole data; the
 * counting and the copying back both read them from there. New rows, whether from FillWidget or
 * the buttons, go through AddInput, which refuses duplicates and emits InputsChanged.
 */
#include "zumgui/widgets/ZOA_InputsWidget.h"

#include "zoa/config/ZOA_ConfigObj.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>

namespace {

// rfind with position 0 tests for a prefix only. The escaped literal is two backslashes, as in
// "\\host\share".
bool IsShare(const std::string& path) {
    return path.rfind("//", 0) == 0 || path.rfind("\\\\", 0) == 0 || path.rfind("smb://", 0) == 0;
}

// "host" of "//host/share", "\\host\share" or "smb://host/share".
std::string ShareHost(const std::string& path) {
    const size_t start = path.rfind("smb://", 0) == 0 ? 6 : 2;
    const size_t end = path.find_first_of("/\\", start);
    return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

QToolButton* MakeButton(QWidget* parent, const char* text, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(24);
    return button;
}

} // namespace

ZOA_InputsWidget::ZOA_InputsWidget(QWidget* parent, ZUM_Config*, ZUM_ConfigUser*, ZOA_ConfigObj*,
                                   const char* title, uint32_t)
    : QWidget(parent), m_list(new QTreeWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(QString::fromUtf8(title ? title : ""), this);
    column->addWidget(caption);
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumHeight(80);
    column->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    m_addDir = MakeButton(this, "Directory ...", ":/images/add_ydir_16px.png");
    m_addFile = MakeButton(this, "File ...", ":/images/file_16px.png");
    m_remove = MakeButton(this, "Remove", ":/images/close_16px.png");
    row->addWidget(m_addDir);
    row->addWidget(m_addFile);
    row->addStretch(1);
    row->addWidget(m_remove);
    column->addLayout(row);
    connect(m_addDir, &QToolButton::clicked, this, &ZOA_InputsWidget::AddDirectory);
    connect(m_addFile, &QToolButton::clicked, this, &ZOA_InputsWidget::AddFile);
    connect(m_remove, &QToolButton::clicked, this, &ZOA_InputsWidget::RemoveSelected);
}

int ZOA_InputsWidget::FillWidget(ZOA_List<uint32_t>* inputs) {
    m_list->clear();
    if (inputs)
        for (ZOA_ListItem<uint32_t>& item : *inputs)
            AddInput(item.GetData(), item.GetName());
    // Each added row has signalled already; this one also covers a null or empty list, where only
    // the clearing changed something.
    emit InputsChanged();
    return 1;
}

int ZOA_InputsWidget::UpdateInputs(ZOA_List<uint32_t>* inputs) {
    if (!inputs) return 0;
    // The old items go first, so after a failed add the list holds just the rows copied up to
    // then.
    inputs->Clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        const QByteArray path = row->text(0).toUtf8();
        if (!inputs->AddItemToTail(row->data(0, Qt::UserRole).toUInt(), path.constData())) return 0;
    }
    return 1;
}

int ZOA_InputsWidget::AnalyzeInputs(ZOA_ConfigObj* servers, uint32_t* a, uint32_t* b, uint32_t* c,
                                    uint32_t* files) {
    // With no rows the counters and servers are left untouched, so the caller must check the
    // result before using them.
    if (m_list->topLevelItemCount() == 0) return 0;
    uint32_t shares = 0, disks = 0, dirs = 0, singles = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        const std::string path = row->text(0).toStdString();
        // The type is tested before the path, so a single file on a share counts as a file and
        // adds nothing to servers.
        if (row->data(0, Qt::UserRole).toUInt() == 1) {
            ++singles;
        } else if (IsShare(path)) {
            ++shares;
            if (servers) {
                const std::string host = ShareHost(path);
                // Raises the host's field by one, by reading, deleting and adding it again:
                // "//nas/a" and "//nas/b" leave nas at 2. The fields are not reset here, so start
                // with an empty object for a fresh count.
                uint32_t count = 0;
                servers->GetField(host.c_str(), &count);
                servers->DeleteField(host.c_str());
                servers->AddField(host.c_str(), count + 1);
            }
        } else if (path == "/") {
            ++disks;
        } else {
            ++dirs;
        }
    }
    if (a) *a = shares;
    if (b) *b = disks;
    if (c) *c = dirs;
    if (files) *files = singles;
    return 1;
}

uint32_t ZOA_InputsWidget::GetInputCount() const {
    return uint32_t(m_list->topLevelItemCount());
}

int ZOA_InputsWidget::AddInput(uint32_t type, const char* path) {
    if (!path || !*path) return 0;
    const QString text = QString::fromUtf8(path);
    // Paths are compared as exact text, so "/data" and "/data/" are two different rows. The type
    // plays no part.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == text) return 0;
    auto* row = new QTreeWidgetItem(m_list);
    row->setText(0, text);
    row->setData(0, Qt::UserRole, type);
    row->setIcon(0, QIcon(type == 1 ? ":/images/file_16px.png" : ":/images/folder_16px.png"));
    // Emitted last, so that a listener reading the rows finds the new one complete.
    emit InputsChanged();
    return 1;
}

int ZOA_InputsWidget::RemoveSelected() {
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    // Deleting an item also takes it out of the tree. selectedItems returned a separate list, so
    // the loop is not disturbed; afterwards its pointers are dead and only its size may be used.
    qDeleteAll(rows);
    if (!rows.isEmpty()) emit InputsChanged();
    return 1;
}

void ZOA_InputsWidget::AddDirectory() {
    const QString dir = QFileDialog::getExistingDirectory(this, "Add Directory");
    // The temporary UTF-8 bytes live until the call ends, and AddInput makes its own QString from
    // them.
    if (!dir.isEmpty()) AddInput(0, dir.toUtf8().constData());
}

void ZOA_InputsWidget::AddFile() {
    const QString file = QFileDialog::getOpenFileName(this, "Add File");
    if (!file.isEmpty()) AddInput(1, file.toUtf8().constData());
}
