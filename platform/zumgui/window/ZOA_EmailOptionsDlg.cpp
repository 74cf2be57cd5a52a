/*
 * Lets the user edit the subject, attachment format and ZIP flag of one options record. The
 * constructor builds the controls and leaves out formats the record does not support; FillDialog
 * then copies the record into the controls, and GetOptions copies them back. Closing the dialog
 * writes nothing by itself, so the caller has to call GetOptions after Ok. With a null record both
 * copies do nothing and return 0.
 */
#include "zumgui/window/ZOA_EmailOptionsDlg.h"

#include "zum/records/ZOA_EmailOptions.h"
#include "zumgui/text/GuiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

struct FormatName {
    uint32_t id;
    const char* name;
};
// The order here is the order in the combo box. The id travels as item data, so "Excel" stays 9 at
// whatever index it lands once unsupported formats are skipped.
constexpr FormatName kFormats[] = {{0, "HTML"}, {6, "PDF"}, {9, "Excel"},
                                   {1, "Text"}, {2, "CSV"}, {5, "XML"}};

} // namespace

ZOA_EmailOptionsDlg::ZOA_EmailOptionsDlg(QWidget* parent, const char* title, ZOA_EmailOptions* options)
    : QDialog(parent), m_options(options), m_subject(new QLineEdit), m_format(new QComboBox),
      m_zip(new QCheckBox("Send the report as a ZIP archive")) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_subject->setMaxLength(260);
    form->addRow("Subject:", m_subject);
    for (const FormatName& f : kFormats)
        if (!options || options->IsFormatSupported(f.id)) m_format->addItem(f.name, f.id);
    form->addRow("Attachment:", m_format);
    form->addRow("", m_zip);
    m_zip->setEnabled(options && (options->GetSupportedFlags() & ZOA_EMAIL_ZIP_ATTACHMENT));
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(380);
}

int ZOA_EmailOptionsDlg::FillDialog() {
    if (!m_options) return 0;
    m_subject->setText(QString::fromUtf8(m_options->GetSubject()));
    // -1 when the stored format is not among the offered ones; the selection then stays as it was.
    const int at = m_format->findData(m_options->GetFormat());
    if (at >= 0) m_format->setCurrentIndex(at);
    m_zip->setChecked(m_options->GetFlags() & ZOA_EMAIL_ZIP_ATTACHMENT);
    return 1;
}

int ZOA_EmailOptionsDlg::GetOptions() {
    if (!m_options) return 0;
    char subject[ZOA_MAX_NAME];
    norv::CopyWidgetText(m_subject->text(), subject, sizeof subject);
    m_options->SetSubject(subject);
    if (m_format->currentIndex() >= 0) m_options->SetFormat(m_format->currentData().toUInt());
    // Clears just the ZIP bit, so the record's other flags survive.
    uint32_t flags = m_options->GetFlags() & ~ZOA_EMAIL_ZIP_ATTACHMENT;
    if (m_zip->isChecked()) flags |= ZOA_EMAIL_ZIP_ATTACHMENT;
    m_options->SetFlags(flags);
    return 1;
}
