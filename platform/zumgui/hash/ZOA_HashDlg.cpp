/*
 * Offers the known signature types in a combo box, with SHA-256 chosen at first, and reports the
 * choice as the type's id.
 */
#include "zumgui/hash/ZOA_HashDlg.h"

#include "zoa/files/ZOA_SignatureType.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

ZOA_HashDlg::ZOA_HashDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Hash Signatures");
    setWindowIcon(QIcon(":/images/attr_16px.png"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_types = new QComboBox(this);
    // The id travels as the item's data, so GetSignatureType depends neither on the names nor on
    // their order.
    for (const norv::SignatureTypeInfo& type : norv::SignatureTypes())
        m_types->addItem(QString::fromUtf8(ZOA_GetSignatureSName(type.id)), QVariant::fromValue(type.id));
    // Looks the default up by id; findData gives -1 for an id not listed, which would leave
    // nothing selected.
    m_types->setCurrentIndex(m_types->findData(QVariant::fromValue(ZOA_SIGNATURE_SHA256)));
    form->addRow("Signature Type:", m_types);
    column->addWidget(new QLabel("Compute the content signatures of the selected files.", this));
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(340);
}

int ZOA_HashDlg::GetSignatureType(uint32_t* type) const {
    // With nothing selected the data is an invalid QVariant and the type comes out as 0.
    if (type) *type = m_types->currentData().toUInt();
    return 1;
}
