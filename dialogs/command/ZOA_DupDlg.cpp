/*
 * Runs the dialog in which the user picks what to search. FillDialog loads a command's inputs into
 * the inputs widget, each InputsChanged signal refreshes the status line, and accepting needs at
 * least one input. Accepting does not write the inputs back: the caller does that with
 * UpdateCommand. The advanced options go another way, straight into the command given to the
 * constructor.
 */
#include "dialogs/command/ZOA_DupDlg.h"

#include "dialogs/command/ZOA_DupCommandDlg.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_InputsWidget.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include <string>

ZOA_DupDlg::ZOA_DupDlg(QWidget* parent, ZUM_Config* config, ZOA_DupConfigUser* user, ZOA_ConfigObj* params,
                       ZOA_DupCommand* command, int mode)
    : QDialog(parent), m_layout(this), m_config(config), m_user(user), m_params(params), m_command(command),
      m_mode(mode) {
    setModal(true);
    setWindowIcon(QIcon(":/images/norvwin_16px.png"));
    // A null command or an empty name falls back to the general title.
    const char* name = command ? command->GetName() : "";
    setWindowTitle(name && *name ? QString::fromUtf8(name) : QString("Search Duplicate Files"));
    m_layout.setSpacing(8);
    m_status = new ZOA_StatusLabel(this);
    m_status->setFixedHeight(48);
    m_status->SetStatusString(3, "Search Duplicate Files");
    m_layout.addWidget(m_status, 1);
    m_layout.addSpacing(4);
    m_inputs =
        new ZOA_InputsWidget(this, config, user, params, "Search Disks, Directories and Network Shares", 0);
    m_layout.addWidget(m_inputs, 0);
    connect(m_inputs, &ZOA_InputsWidget::InputsChanged, this, &ZOA_DupDlg::UpdateInputsDescription);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(8);
    m_layout.addWidget(line);

    auto* row = new QHBoxLayout;
    m_accept = new QToolButton(this);
    m_accept->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_accept->setIconSize(QSize(16, 16));
    m_accept->setFixedHeight(24);
    // The mode only picks the button's text, icon and width; both variants run the same Accept,
    // and acting on the result is up to the caller.
    if (mode == 0) {
        m_accept->setText("Search");
        m_accept->setIcon(QIcon(":/images/norvwin_16px.png"));
        m_accept->setMinimumWidth(70);
    } else {
        m_accept->setText("Save");
        m_accept->setIcon(QIcon(":/images/save_16px.png"));
        m_accept->setMinimumWidth(60);
    }
    m_options = new QToolButton(this);
    m_options->setText("Options");
    m_options->setMinimumWidth(64);
    m_options->setFixedHeight(24);
    m_cancel = new QToolButton(this);
    m_cancel->setText("Cancel");
    m_cancel->setMinimumWidth(60);
    m_cancel->setFixedHeight(24);
    row->addStretch(1);
    row->addWidget(m_accept);
    row->addWidget(m_options);
    row->addWidget(m_cancel);
    row->addStretch(1);
    m_layout.addLayout(row);
    connect(m_accept, &QToolButton::clicked, this, &ZOA_DupDlg::Accept);
    connect(m_options, &QToolButton::clicked, this, &ZOA_DupDlg::AdvancedOptions);
    connect(m_cancel, &QToolButton::clicked, this, &QDialog::reject);
    m_cancel->setFocus();
    setFixedSize(420, 264);
}

ZOA_DupDlg::~ZOA_DupDlg() = default;

// The status line is refreshed explicitly, so it is right even if filling the widget emits no
// change signal.
int ZOA_DupDlg::FillDialog(ZOA_DupCommand* command) {
    m_inputs->FillWidget(command->GetInputs());
    UpdateInputsDescription();
    return 1;
}

int ZOA_DupDlg::UpdateCommand(ZOA_DupCommand* command) {
    m_inputs->UpdateInputs(command->GetInputs());
    return 1;
}

// Adds the three directory counts into one and words the total. Counts of 1, 1 and 1 with one file
// give "3 Directories, 1 File Selected for Search"; two files alone give "2 Files Selected for
// Search".
void ZOA_DupDlg::UpdateInputsDescription() {
    const uint32_t kind = m_inputs->GetInputCount() > 0 ? 3 : 0;
    ZOA_ConfigObj servers("Servers");
    uint32_t a = 0, b = 0, c = 0, files = 0;
    std::string text;
    if (m_inputs->AnalyzeInputs(&servers, &a, &b, &c, &files)) {
        const uint32_t dirs = a + b + c;
        if (dirs > 0) {
            text = std::to_string(dirs) + (dirs == 1 ? " Directory" : " Directories");
            if (files > 0) text += ", " + std::to_string(files) + (files == 1 ? " File" : " Files");
            text += " Selected for Search";
        } else if (files > 0) {
            text = std::to_string(files) + (files == 1 ? " File" : " Files") + " Selected for Search";
        }
    }
    // Reached with empty text when the analysis returns 0 or when it counts neither directories
    // nor files.
    if (text.empty()) text = "Select Disks or Directories to Search";
    m_status->SetStatusString(kind, text.c_str());
}

// Returns 1 when there is something to search. Otherwise it tells the user what is lacking and
// returns 0, and Accept then leaves the dialog open with its inputs.
int ZOA_DupDlg::Validate() {
    if (m_inputs->GetInputCount() > 0) return 1;
    norv::ShowInfo(this, "Select one or more disks, directories or network shares to search.");
    return 0;
}

void ZOA_DupDlg::Accept() {
    if (Validate()) accept();
}

// Accepted options are written to m_command at once, and cancelling this dialog afterwards does
// not take them back. m_command must not be null here, unlike in the constructor's title code.
void ZOA_DupDlg::AdvancedOptions() {
    ZOA_DupCommandDlg dialog(this, m_config, m_user, m_params, m_command);
    dialog.FillDialog(m_command);
    if (dialog.exec() == QDialog::Accepted) dialog.UpdateCommand(m_command);
}
