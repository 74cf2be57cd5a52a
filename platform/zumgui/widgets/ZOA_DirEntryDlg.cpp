/*
 * Asks for one directory and lets Ok close the dialog only when the typed path passes the checks.
 * The line edit holds the path: the chooser writes into it, and both the checks and the caller's
 * read take the text through the same clean-up, so the path that was checked is the path that is
 * returned. The caller reads the result while the dialog object still exists.
 */
#include "zumgui/widgets/ZOA_DirEntryDlg.h"

#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/GuiText.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

ZOA_DirEntryDlg::ZOA_DirEntryDlg(QWidget* parent, const char* title, const char* initialDir, uint32_t flags)
    : QDialog(parent), m_edit(new QLineEdit(this)), m_flags(flags) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : "Select a Directory"));
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel("Directory:", this);
    column->addWidget(label);
    auto* row = new QHBoxLayout;
    m_edit->setMaxLength(4095);
    m_edit->setFixedHeight(24);
    m_edit->setText(QString::fromUtf8(initialDir ? initialDir : ""));
    auto* model = new QFileSystemModel(this);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // The model reads no directories until a root path is set, so without this the completer would
    // have nothing to offer.
    model->setRootPath(QDir::rootPath());
    auto* completer = new QCompleter(model, this);
    m_edit->setCompleter(completer);
    label->setBuddy(m_edit);
    row->addWidget(m_edit, 1);
    auto* browse = new QToolButton(this);
    browse->setIcon(QIcon(":/images/dir_16px.png"));
    browse->setToolTip("Select Directory");
    browse->setFixedSize(24, 24);
    connect(browse, &QToolButton::clicked, this, &ZOA_DirEntryDlg::Browse);
    row->addWidget(browse);
    column->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZOA_DirEntryDlg::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(460, sizeHint().height());
}

QString ZOA_DirEntryDlg::Chosen() const {
    QString path = m_edit->text().trimmed();
    // Stops at one character so that the root survives: "/data//" becomes "/data" and "///"
    // becomes "/".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

int ZOA_DirEntryDlg::GetData(char* buffer, uint32_t capacity) const {
    if (!buffer || capacity == 0) return 0;
    buffer[0] = '\0';
    const QString path = Chosen();
    if (path.isEmpty()) return 0;
    // A path that does not fit is dropped whole, because a cut one can name another directory:
    // "/data/old" cut short may read "/data".
    if (!norv::CopyWidgetText(path, buffer, capacity)) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

void ZOA_DirEntryDlg::Browse() {
    const QString dir = QFileDialog::getExistingDirectory(this, windowTitle(), Chosen());
    // A cancelled chooser returns an empty string, and the typed text then stays.
    if (!dir.isEmpty()) m_edit->setText(dir);
}

void ZOA_DirEntryDlg::TryAccept() {
    const QString path = Chosen();
    if (path.isEmpty()) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message", "Please, specify a directory.");
        return;
    }
    if (!path.startsWith('/')) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                          "Please, specify the full path of the directory.");
        return;
    }
    // isDir follows symbolic links, so a link to a directory passes. Without the flag a path that
    // does not exist is accepted too.
    if ((m_flags & ZOA_DIR_ENTRY_EXISTING) && !QFileInfo(path).isDir()) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                          "The directory does not exist:\n" + path);
        return;
    }
    accept();
}
