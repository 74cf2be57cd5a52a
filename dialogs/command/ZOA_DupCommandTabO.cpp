/*
 * Builds a page of report settings and moves them between its widgets and a command object.
 * FillTab loads the widgets from the command, the slots keep dependent fields enabled or disabled
 * while the user edits, and UpdateTab writes the widgets back, so edits reach the command only
 * through UpdateTab. Combo boxes carry the stored number as item data, so display order and stored
 * values are independent. The e-mail options have no widgets here: they sit in a member object
 * that a separate dialog edits.
 */
#include "dialogs/command/ZOA_DupCommandTabO.h"

#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupCommand.h"
#include "zumgui/text/GuiText.h"
#include "zumgui/text/ZOA_ShellExecute.h"
#include "zumgui/widgets/ZOA_CheckBox.h"
#include "zumgui/window/ZOA_EmailOptionsDlg.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

// One combo row: data is the number written to the command, whatever the row's position in the
// list.
struct ComboEntry {
    const char* text;
    const char* icon;
    int data;
};

// Order matters: the save combo takes all eight entries, while the send combo takes only the first
// six, which leaves out KVR and SQL. A format meant for both must stand before those two, and the
// counts passed to MakeCombo must follow. The third row, Excel, stores 9 and not its index 2.
constexpr ComboEntry kFormats[] = {
    {"HTML", ":/images/file_html_16px.png", 0},   {"PDF", ":/images/file_pdf_16px.png", 6},
    {"Excel", ":/images/file_excel_16px.png", 9}, {"Text", ":/images/file_text_16px.png", 1},
    {"CSV", ":/images/file_csv_16px.png", 2},     {"XML", ":/images/file_xml_16px.png", 5},
    {"KVR", ":/images/vormtk_16px.png", 3},       {"SQL", ":/images/database_16px.png", 4},
};
constexpr ComboEntry kKinds[] = {
    {"Summary", ":/images/select_16px.png", 0},
    {"Compact", ":/images/chart_16px.png", 1},
    {"Full Report", ":/images/reports_16px.png", 5},
};

// Reads the first count entries without checking a bound, so count must not exceed the length of
// the array.
QComboBox* MakeCombo(QWidget* parent, const ComboEntry* entries, int count) {
    auto* combo = new QComboBox(parent);
    combo->setFixedHeight(24);
    combo->setMaxVisibleItems(20);
    for (int i = 0; i < count; ++i)
        combo->addItem(QIcon(entries[i].icon), entries[i].text, entries[i].data);
    return combo;
}

QLabel* MakeLabel(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(24);
    return label;
}

// The range starts at 1, so neither limit can be entered as 0. The start value of 1000 holds until
// FillTab replaces it, and max must be at least 1000 for it to fit.
QSpinBox* MakeSpin(QWidget* parent, int max) {
    auto* spin = new QSpinBox(parent);
    spin->setFixedHeight(24);
    spin->setRange(1, max);
    spin->setValue(1000);
    return spin;
}

// A null text leaves a button with only its icon. The page's own style sheet is set only when no
// GUI theme is active, so that it does not override the theme.
QToolButton* MakeSmallButton(QWidget* parent, const char* text, const char* icon, const char* tip) {
    auto* button = new QToolButton(parent);
    if (text) button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(tip);
    button->setFixedSize(24, 24);
    if (!ZOA_IsGuiThemed()) button->setStyleSheet(norv::kToolButtonStyle);
    return button;
}

// With no current item, currentData is an invalid variant and converts to 0, which the tables
// above use for HTML and for Summary.
uint32_t ComboValue(const QComboBox* combo) {
    return combo->currentData().toUInt();
}

} // namespace

// Each child widget gets this page as parent, so Qt deletes it with the page. The layout is a
// member instead, and is destroyed before the QWidget base deletes the children.
ZOA_DupCommandTabO::ZOA_DupCommandTabO(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user)
    : ZOA_DupCommandTab(parent), m_config(config), m_user(user), m_layout(this) {
    m_layout.setContentsMargins(0, 0, 0, 0);
    m_titleLabel = MakeLabel(this, "Default Report Title:");
    m_title = new QLineEdit(this);
    m_title->setFixedHeight(24);
    m_title->setMaxLength(260);
    m_maxDupSetsLabel = MakeLabel(this, "Maximum Dup File Sets:");
    m_maxDupSets = MakeSpin(this, 1000000);
    m_maxDisplaySetsLabel = MakeLabel(this, "Maximum Display Sets:");
    m_maxDisplaySets = MakeSpin(this, 100000);

    m_save = new ZOA_CheckBox(this);
    m_save->setText("Save");
    m_save->setFixedHeight(24);
    m_saveFormat = MakeCombo(this, kFormats, 8);
    m_saveKind = MakeCombo(this, kKinds, 3);
    m_saveFile = new QLineEdit(this);
    m_saveFile->setFixedHeight(24);
    m_saveFile->setMaxLength(2048);
    m_browse =
        MakeSmallButton(this, nullptr, ":/images/dir_16px.png", "Select Destination Directory or File Name");

    m_send = new ZOA_CheckBox(this);
    m_send->setText("Send");
    m_send->setFixedHeight(24);
    m_sendFormat = MakeCombo(this, kFormats, 6);
    m_sendKind = MakeCombo(this, kKinds, 3);
    m_sendAddress = new QLineEdit(this);
    m_sendAddress->setFixedHeight(24);
    m_sendAddress->setMaxLength(130);
    m_sendOptions = MakeSmallButton(this, "...", ":/images/options_16px.png", "Send Report Options");

    // The grid has five columns: in the top rows the label spans columns 0 and 1 and the field
    // spans 2 to 4, while the rows below use the columns singly.
    m_layout.addWidget(m_titleLabel, 0, 0, 1, 2);
    m_layout.addWidget(m_title, 0, 2, 1, 3);
    m_layout.addWidget(m_maxDupSetsLabel, 1, 0, 1, 2);
    m_layout.addWidget(m_maxDupSets, 1, 2, 1, 3);
    m_layout.addWidget(m_maxDisplaySetsLabel, 2, 0, 1, 2);
    m_layout.addWidget(m_maxDisplaySets, 2, 2, 1, 3);
    // Beside the labels and the two combos a path would get a hundred pixels of the fixed page: the
    // destination takes a row of its own under them, where the page has the height to spare.
    m_layout.addWidget(m_save, 3, 0);
    m_layout.addWidget(m_saveFormat, 3, 1);
    m_layout.addWidget(m_saveKind, 3, 2);
    m_layout.addWidget(m_saveFile, 4, 1, 1, 3);
    m_layout.addWidget(m_browse, 4, 4);
    m_layout.addWidget(m_send, 5, 0);
    m_layout.addWidget(m_sendFormat, 5, 1);
    m_layout.addWidget(m_sendKind, 5, 2);
    m_layout.addWidget(m_sendAddress, 5, 3);
    m_layout.addWidget(m_sendOptions, 5, 4);

    // Connected only after the combos are filled: adding the first item changes the current index,
    // and the format slot touches widgets that are created after that combo.
    connect(m_save, &QCheckBox::clicked, this, &ZOA_DupCommandTabO::SaveReportClicked);
    connect(m_saveFormat, &QComboBox::currentIndexChanged, this,
            &ZOA_DupCommandTabO::SaveReportFormatChanged);
    connect(m_browse, &QToolButton::clicked, this, &ZOA_DupCommandTabO::BrowseSaveReportFile);
    // A path longer than the field shows whole as the tool tip.
    connect(m_saveFile, &QLineEdit::textChanged, m_saveFile, &QWidget::setToolTip);
    connect(m_send, &QCheckBox::clicked, this, &ZOA_DupCommandTabO::SendReportClicked);
    connect(m_sendOptions, &QToolButton::clicked, this, &ZOA_DupCommandTabO::SendReportOptionsClicked);
}

// The format combo depends on the check box alone. The remaining save fields also depend on the
// format, so that decision is left to SaveReportFormatChanged, whose argument is ignored.
void ZOA_DupCommandTabO::SaveReportClicked() {
    const bool save = m_save->isChecked();
    m_saveFormat->setEnabled(save);
    SaveReportFormatChanged(0);
}

// Works from the combo's data and not from the index it is given, so callers may pass 0. With Save
// checked, PDF (6) enables the three fields and SQL (4) disables them, while the format combo
// stays enabled so that the user can switch back.
void ZOA_DupCommandTabO::SaveReportFormatChanged(int) {
    // A database has no report kind and no file.
    const bool on = m_save->isChecked() && ComboValue(m_saveFormat) != 4;
    m_saveKind->setEnabled(on);
    m_saveFile->setEnabled(on);
    m_browse->setEnabled(on);
}

// The chosen directory replaces the whole text of the field. If no directory is chosen, the buffer
// is not read and the field keeps its text.
void ZOA_DupCommandTabO::BrowseSaveReportFile() {
    char dir[ZOA_MAX_PATH];
    if (norv::ChooseDirectory(this, "Select Destination Directory", dir, sizeof dir))
        m_saveFile->setText(QString::fromUtf8(dir));
}

void ZOA_DupCommandTabO::SendReportClicked() {
    const bool on = m_send->isChecked();
    m_sendFormat->setEnabled(on);
    m_sendKind->setEnabled(on);
    m_sendAddress->setEnabled(on);
    m_sendOptions->setEnabled(on);
}

// The dialog works on the page's own options object, and GetOptions runs only on acceptance. The
// command sees the result when UpdateTab runs.
void ZOA_DupCommandTabO::SendReportOptionsClicked() {
    ZOA_EmailOptionsDlg dialog(this, "Send Report Options", &m_emailOptions);
    dialog.FillDialog();
    if (dialog.exec() == QDialog::Accepted) dialog.GetOptions();
}

// setChecked does not emit clicked, so the click slots are called by hand after the boxes and
// combos are set. Without these calls the enabled states would not follow the loaded values.
int ZOA_DupCommandTabO::FillTab(ZOA_DupCommand* command) {
    m_title->setText(QString::fromUtf8(command->GetReportTitle()));
    // The limit is applied while the value is still unsigned. A stored 3000000000 becomes 1000000,
    // whereas casting it first would give a negative int. A stored 0 is raised to 1 by the spin
    // box's own range.
    m_maxDupSets->setValue(int(std::min<uint32_t>(command->GetMaxDupFileSet(), 1000000)));
    m_maxDisplaySets->setValue(int(std::min<uint32_t>(command->GetMaxDisplaySet(), 100000)));
    m_save->setChecked(command->GetSaveReport() != 0);
    norv::SelectComboData(m_saveFormat, command->GetSaveReportFormat());
    norv::SelectComboData(m_saveKind, command->GetSaveReportMode());
    m_saveFile->setText(QString::fromUtf8(command->GetSaveReportFile()));
    SaveReportClicked();
    SaveReportFormatChanged(0);
    m_send->setChecked(command->GetSendReport() != 0);
    norv::SelectComboData(m_sendFormat, command->GetSendReportFormat());
    norv::SelectComboData(m_sendKind, command->GetSendReportMode());
    m_sendAddress->setText(QString::fromUtf8(command->GetSendReportAddress()));
    m_emailOptions.SetContent(command->GetSendReportOptions());
    SendReportClicked();
    return 1;
}

// Values of disabled fields are written too, so a format, kind or path survives while Save or Send
// is unchecked. The one text buffer is reused and ends with the call, so a setter must not keep
// the pointer.
int ZOA_DupCommandTabO::UpdateTab(ZOA_DupCommand* command) {
    char text[ZOA_MAX_PATH];
    // An empty title is never stored; the default takes its place and shows up in the field on the
    // next FillTab.
    if (m_title->text().isEmpty()) {
        command->SetReportTitle(ZOA_DEFAULT_REPORT_TITLE);
    } else {
        norv::CopyWidgetText(m_title->text(), text, ZOA_MAX_NAME);
        command->SetReportTitle(text);
    }
    command->SetMaxDupFileSet(uint32_t(m_maxDupSets->value()));
    command->SetMaxDisplaySet(uint32_t(m_maxDisplaySets->value()));
    command->SetSaveReport(m_save->isChecked() ? 1 : 0);
    command->SetSaveReportFormat(ComboValue(m_saveFormat));
    command->SetSaveReportMode(ComboValue(m_saveKind));
    norv::CopyWidgetText(m_saveFile->text(), text, ZOA_MAX_PATH);
    command->SetSaveReportFile(text);
    command->SetSendReport(m_send->isChecked() ? 1 : 0);
    command->SetSendReportFormat(ComboValue(m_sendFormat));
    command->SetSendReportMode(ComboValue(m_sendKind));
    norv::CopyWidgetText(m_sendAddress->text(), text, ZOA_MAX_NAME);
    command->SetSendReportAddress(text);
    command->GetSendReportOptions()->SetContent(&m_emailOptions);
    return 1;
}
