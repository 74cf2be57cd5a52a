/*
 * Shows the properties of one file as rows of label and value. The constructor builds only the
 * empty form and the Close button; Init then reads the file and adds the rows, so it has to
 * succeed before the dialog is worth showing. Call it once per dialog, as each successful call
 * appends another set of rows.
 */
#include "zumgui/widgets/ZOA_FilePropDlg.h"

#include "zoa/text/ZOA_Format.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

ZOA_FilePropDlg::ZOA_FilePropDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser*, ZOA_ConfigObj*)
    : QDialog(parent), m_form(new QFormLayout) {
    setModal(true);
    setWindowTitle("File Properties");
    setWindowIcon(QIcon(":/images/file_16px.png"));
    auto* column = new QVBoxLayout(this);
    column->addLayout(m_form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(420);
}

int ZOA_FilePropDlg::Init(const char* path, uint32_t) {
    const QFileInfo info(QString::fromUtf8(path ? path : ""));
    // Nothing is added on failure, so the form stays empty. A symbolic link whose target is
    // missing counts as not existing.
    if (!path || !*path || !info.exists()) return 0;
    auto add = [this](const char* label, const QString& value) {
        auto* text = new QLabel(value, this);
        // Lets the user mark and copy a value, such as a long path.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_form->addRow(label, text);
    };
    char size[64];
    ZOA_FormatSize(uint64_t(info.size()), size, sizeof size);
    add("Name:", info.fileName());
    add("Location:", info.absolutePath());
    add("Size:", QString("%1 (%2 Bytes)").arg(size).arg(info.size()));
    add("Modified:", info.lastModified().toString("yyyy-MM-dd HH:mm:ss"));
    add("Accessed:", info.lastRead().toString("yyyy-MM-dd HH:mm:ss"));
    // The owner is empty when the user id has no name on this system.
    add("Owner:", info.owner().isEmpty() ? QString("Unknown") : info.owner());
    add("Group:", info.group());
    add("Writable:", info.isWritable() ? "Yes" : "No");
    return 1;
}
