/*
 * Collects a share, a name and an optional login and writes them to a drive record. The typed
 * share goes through NormalizeShare and then SmbClient::ToUrl; the URL serves only to judge the
 * text, and the normalized share is what gets stored. accept runs this check with messages to the
 * user and GetData repeats it silently, so the two conditions must stay the same.
 */
#include "zumgui/network/ZOA_ConnectNetworkDriveDlg.h"

#include "zoa/files/SmbClient.h"
#include "zum/records/ZOA_NetDisk.h"
#include "zumgui/text/GuiMessage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ZOA_ConnectNetworkDriveDlg::ZOA_ConnectNetworkDriveDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser*)
    : QDialog(parent), m_name(new QLineEdit(this)), m_share(new QLineEdit(this)),
      m_custom(new QCheckBox("Connect using a different user name", this)), m_user(new QLineEdit(this)),
      m_password(new QLineEdit(this)) {
    setModal(true);
    setWindowTitle("Connect Network Drive");
    setWindowIcon(QIcon(":/images/network_drive_16px.png"));
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel("Specify the network share to connect and a name for the drive.", this);
    column->addWidget(intro);
    auto* form = new QFormLayout;
    m_name->setMaxLength(60);
    m_name->setPlaceholderText("Optional");
    m_share->setPlaceholderText("//server/share");
    m_share->setMinimumWidth(320);
    form->addRow("Drive Name:", m_name);
    form->addRow("Network Share:", m_share);
    column->addLayout(form);
    column->addWidget(m_custom);
    auto* login = new QFormLayout;
    m_user->setMaxLength(255);
    m_password->setMaxLength(255);
    m_password->setEchoMode(QLineEdit::Password);
    login->addRow("User Name:", m_user);
    login->addRow("Password:", m_password);
    column->addLayout(login);
    // One function sets the starting state and follows the check box. It is called once by hand
    // because toggled fires only on a change and the box starts unchecked.
    auto enableLogin = [this](bool on) {
        m_user->setEnabled(on);
        m_password->setEnabled(on);
    };
    enableLogin(false);
    connect(m_custom, &QCheckBox::toggled, this, enableLogin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("Connect");
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon(":/images/connect_16px.png"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ZOA_ConnectNetworkDriveDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    m_share->setFocus();
}

QString ZOA_ConnectNetworkDriveDlg::NormalizeShare(const QString& text) {
    QString share = text.trimmed();
    if (share.startsWith("\\\\")) share.replace('\\', '/');
    // Stops at two characters, so a bare "//" is kept.
    while (share.size() > 2 && share.endsWith('/'))
        share.chop(1);
    return share;
}

void ZOA_ConnectNetworkDriveDlg::accept() {
    const QByteArray share = NormalizeShare(m_share->text()).toUtf8();
    const std::string url = norv::SmbClient::ToUrl(share.toStdString());
    // The share itself: a host alone, or a path with an account in it, is no drive.
    if (url.empty() || url.find('/', 6) == url.size() - 1) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                          "Specify a network share as //server/share (without a user name or password).");
        return;
    }
    if (m_custom->isChecked() && m_user->text().trimmed().isEmpty()) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message", "Specify the user name.");
        return;
    }
    QDialog::accept();
}

int ZOA_ConnectNetworkDriveDlg::GetData(ZOA_NetDisk* disk) const {
    if (!disk) return 0;
    const QByteArray share = NormalizeShare(m_share->text()).toUtf8();
    const std::string url = norv::SmbClient::ToUrl(share.toStdString());
    if (url.empty() || url.find('/', 6) == url.size() - 1) return 0;
    const QByteArray name = m_name->text().trimmed().toUtf8();
    disk->SetShareName(share.constData());
    // The free-form name is stored as the drive letter, which the drive list shows in its Name
    // column. An empty name also turns the assign flag off.
    disk->SetDriveLetter(name.constData());
    disk->SetAssignDriveLetter(name.isEmpty() ? 0 : 1);
    const bool custom = m_custom->isChecked();
    disk->SetUseCustomLogin(custom ? 1 : 0);
    // Text left in the disabled login fields is ignored: without the check box both values are set
    // empty. The temporary byte arrays live until the end of the statement, so the pointers hold
    // during the call.
    disk->SetUserName(custom ? m_user->text().trimmed().toUtf8().constData() : "");
    disk->SetPassword(custom ? m_password->text().toUtf8().constData() : "");
    return 1;
}
