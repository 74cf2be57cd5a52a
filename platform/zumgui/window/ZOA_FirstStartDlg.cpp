/*
 * Builds a welcome dialog whose check boxes are added from outside: AddOption makes a box from the
 * user's current setting, and UpdateConfig later writes the boxes back in the order they were
 * added. Ok merely closes the dialog, so the caller has to call UpdateConfig to store the choices.
 */
#include "zumgui/window/ZOA_FirstStartDlg.h"

#include "zum/config/ZUM_ConfigUser.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QVBoxLayout>

ZOA_FirstStartDlg::ZOA_FirstStartDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser* user)
    : QDialog(parent), m_user(user), m_options(new QVBoxLayout) {
    setModal(true);
    setWindowTitle("Welcome");
    setWindowIcon(QIcon(":/images/norvwin_16px.png"));
    auto* column = new QVBoxLayout(this);
    auto* caption = new ZOA_StatusLabel(this);
    caption->SetStatusString(3, "Choose the options to start with");
    caption->setFixedHeight(48);
    column->addWidget(caption);
    column->addLayout(m_options);
    column->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    setMinimumWidth(400);
}

int ZOA_FirstStartDlg::AddOption(const char* name) {
    auto* box = new QCheckBox(QString::fromUtf8(name ? name : ""), this);
    // Without a user or a name the box starts unchecked.
    box->setChecked(m_user && name && m_user->GetAdvancedOption(name));
    // The option's name as UTF-8 bytes; UpdateConfig takes its key from here, not from the label.
    box->setProperty("option", QByteArray(name ? name : ""));
    m_options->addWidget(box);
    m_boxes.push_back(box);
    return 1;
}

int ZOA_FirstStartDlg::UpdateConfig() {
    if (!m_user) return 0;
    for (QCheckBox* box : m_boxes)
        m_user->SetAdvancedOption(box->property("option").toByteArray().constData(),
                                  box->isChecked() ? 1 : 0);
    m_user->SetFirstStart(0);
    return 1;
}
