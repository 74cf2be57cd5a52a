/*
 * Collects the format, type and directory of a batch export, where Ok accepts only an absolute
 * path to an existing directory. Each combo entry carries its numeric id as item data, so GetData
 * returns ids and not row positions. Browse, TryAccept and GetData all take the directory through
 * Chosen, so the path checked is built the same way as the path handed out. GetData itself tests
 * only that the text fits the buffer.
 */
#include "zumgui/reports/ZOA_SaveReportBatchDlg.h"

#include "zoa/files/ZOA_SysDir.h"
#include "zumgui/text/GuiMessage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// One combo entry: id becomes the item's data, text and icon are for display alone.
struct Choice {
    unsigned long id;
    const char* text;
    const char* icon;
};

// Rows appear in this order and the first one is preselected, so moving an entry changes the
// default but not what its id means.
const Choice kFormats[] = {
    {0, "HTML Format", ":/images/file_html_16px.png"},   {6, "PDF Format", ":/images/file_pdf_16px.png"},
    {9, "Excel Format", ":/images/file_excel_16px.png"}, {1, "Text Format", ":/images/file_text_16px.png"},
    {2, "CSV Format", ":/images/file_csv_16px.png"},     {5, "XML Format", ":/images/file_xml_16px.png"},
};

const Choice kTypes[] = {
    {0, "Short Summary Report", ":/images/select_16px.png"},
    {1, "Compact Duplicate Files Report", ":/images/chart_16px.png"},
    {5, "Detailed Duplicate Files Report", ":/images/reports_16px.png"},
    {2, "Detailed Report of All Duplicate Files", ":/images/reports_16px.png"},
};

// The reports directory counts only when it exists on disk. The two fallbacks are not tested here;
// TryAccept checks whatever ends up in the field.
QString DefaultDirectory() {
    char dir[4096] = {};
    if (ZOA_GetReportsDir(dir, sizeof dir) && QFileInfo(QString::fromUtf8(dir)).isDir())
        return QString::fromUtf8(dir);
    if (!ZOA_GetUserDir(dir, sizeof dir)) ZOA_GetSystemDisk(dir, sizeof dir);
    return QString::fromUtf8(dir);
}

} // namespace

ZOA_SaveReportBatchDlg::ZOA_SaveReportBatchDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                               const char* title, uint32_t flags)
    : QDialog(parent), m_config(config), m_user(user), m_format(new QComboBox(this)),
      m_type(new QComboBox(this)), m_directory(new QLineEdit(this)) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : "Export Reports"));
    setWindowIcon(QIcon(":/images/folder_16px.png"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    column->addLayout(grid);

    grid->addWidget(new QLabel("Report Format:", this), 0, 0);
    for (const Choice& f : kFormats)
        m_format->addItem(QIcon(f.icon), f.text, QVariant::fromValue(qulonglong(f.id)));
    m_format->setFixedHeight(24);
    grid->addWidget(m_format, 0, 1, 1, 2);

    grid->addWidget(new QLabel("Report Type:", this), 1, 0);
    // Id 2 is offered only with the flag. Ids and rows differ: row 2 holds id 5, and row 3, when
    // present, holds id 2.
    for (const Choice& t : kTypes)
        if (t.id != 2 || (flags & ZOA_BATCH_DLG_ALL_SETS))
            m_type->addItem(QIcon(t.icon), t.text, QVariant::fromValue(qulonglong(t.id)));
    m_type->setFixedHeight(24);
    grid->addWidget(m_type, 1, 1, 1, 2);

    grid->addWidget(new QLabel("Directory:", this), 2, 0);
    // The limit counts characters, not UTF-8 bytes: 259 letters of two bytes each need 519 bytes
    // in GetData's buffer, the terminator included.
    m_directory->setMaxLength(259);
    m_directory->setFixedHeight(24);
    m_directory->setMinimumWidth(320);
    m_directory->setText(DefaultDirectory());
    grid->addWidget(m_directory, 2, 1);
    auto* browse = new QToolButton(this);
    browse->setText("...");
    browse->setFixedSize(24, 24);
    browse->setToolTip("Select Directory");
    connect(browse, &QToolButton::clicked, this, &ZOA_SaveReportBatchDlg::Browse);
    grid->addWidget(browse, 2, 2);
    grid->setColumnStretch(1, 1);

    auto* note = new QLabel("One report file is written for each selected file category.", this);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZOA_SaveReportBatchDlg::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(480, sizeHint().height());
}

// Strips outer blanks, then trailing slashes: "/data/out//" gives "/data/out". The size test keeps
// the root "/" from becoming empty.
QString ZOA_SaveReportBatchDlg::Chosen() const {
    QString dir = m_directory->text().trimmed();
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return dir;
}

void ZOA_SaveReportBatchDlg::Browse() {
    const QString dir = QFileDialog::getExistingDirectory(this, "Select Directory", Chosen());
    // A cancelled picker returns an empty string; the typed directory then stays.
    if (!dir.isEmpty()) m_directory->setText(dir);
}

// A relative path would depend on the process's current directory, so it is refused. Returning
// without accept() keeps the window open with the choices intact.
void ZOA_SaveReportBatchDlg::TryAccept() {
    const QString dir = Chosen();
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir) || !QFileInfo(dir).isDir()) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                          "Please, select an existing directory.");
        return;
    }
    accept();
}

// The format and mode are written even when the directory does not fit and the result is 0; a null
// pointer skips its value.
int ZOA_SaveReportBatchDlg::GetData(unsigned long* format, unsigned long* mode, char* directory,
                                    unsigned long capacity) const {
    if (format) *format = static_cast<unsigned long>(m_format->currentData().toULongLong());
    if (mode) *mode = static_cast<unsigned long>(m_type->currentData().toULongLong());
    if (!directory || capacity == 0) return 0;
    const QByteArray bytes = Chosen().toUtf8();
    // The terminator needs a byte too: a path of 10 bytes is refused at capacity 10 and fits at
    // 11. It is not cut short, since a cut path could name another directory.
    if (bytes.isEmpty() || static_cast<unsigned long>(bytes.size()) >= capacity) {
        directory[0] = 0;
        return 0;
    }
    // QByteArray keeps a zero after its data, so the extra byte copied is the terminator.
    std::memcpy(directory, bytes.constData(), size_t(bytes.size()) + 1);
    return 1;
}
