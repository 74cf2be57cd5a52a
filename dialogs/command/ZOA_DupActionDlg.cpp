/*
 * Edits one removal action held by the caller. The constructor builds the widgets, FillDialog
 * loads the action into them, and UpdateAction copies them back after the dialog was accepted. Two
 * combos decide whether the path field beside them is in use: their change slots enable or disable
 * it, and ValidateAction asks for a text on the same conditions before Accept closes the dialog.
 * The constructor takes a null action, but FillDialog and UpdateAction dereference it.
 */
#include "dialogs/command/ZOA_DupActionDlg.h"

#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupAction.h"
#include "zumgui/search/ZOA_SearchRules.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/GuiText.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(10);
    return line;
}

QLabel* FieldLabel(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    // 82 pixels where the font allows; wider desktop fonts must not cut the text.
    label->setFixedSize(std::max(82, label->sizeHint().width()), 24);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QToolButton* BrowseButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText("...");
    button->setFixedSize(24, 24);
    button->setStyleSheet(norv::kToolButtonStyle);
    return button;
}

QToolButton* TextButton(QWidget* parent, const char* text) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setMinimumWidth(60);
    button->setFixedHeight(24);
    return button;
}

QLineEdit* PathEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setFixedHeight(24);
    edit->setMaxLength(4096);
    return edit;
}

// ActionTypeChanged and ValidateAction both ask here, so the path field is required exactly when
// it is enabled. The argument is a type id, not a combo row: 3 is "Move To Directory" in row 2,
// and 5 is "Compress and Move To" in row 4.
bool NeedsDirectory(uint32_t type) {
    return type == 3 || type == 5;
}

} // namespace

ZOA_DupActionDlg::ZOA_DupActionDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                   ZOA_ConfigObj* params, ZOA_DupAction* action)
    : QDialog(parent), m_config(config), m_user(user), m_action(action), m_layout(this) {
    setFixedSize(480, 208);
    setModal(true);
    setWindowTitle("Duplicate Files Removal Action");

    m_caption = new ZOA_StatusLabel(this);
    m_caption->SetStatusString(3, "Select Duplicate Files Removal Action");
    m_layout.addWidget(m_caption, 1);
    m_layout.addWidget(Separator(this));

    auto* originalRow = new QHBoxLayout;
    m_originalLabel = FieldLabel(this, "Original File:");
    m_originalMode = new QComboBox(this);
    m_originalMode->setFixedSize(164, 24);
    m_originalMode->addItem(QIcon(":/images/time_before_16px.png"), "Oldest File in Set");
    m_originalMode->addItem(QIcon(":/images/time_16px.png"), "Newest File in Set");
    m_originalMode->addItem(QIcon(":/images/folder_16px.png"), "Located in Directory");
    m_location = PathEdit(this);
    m_locationBrowse = BrowseButton(this);
    originalRow->addWidget(m_originalLabel);
    originalRow->addWidget(m_originalMode);
    originalRow->addWidget(m_location, 1);
    originalRow->addWidget(m_locationBrowse);
    m_layout.addLayout(originalRow);
    // Connected after the items are in, so the change from -1 to 0 made by the first addItem does
    // not reach the slot. The path field stays enabled, its default, until UpdateControls runs.
    connect(m_originalMode, &QComboBox::currentIndexChanged, this, &ZOA_DupActionDlg::OriginalModeChanged);
    connect(m_locationBrowse, &QToolButton::clicked, this, &ZOA_DupActionDlg::BrowseOriginalLocation);

    m_layout.addWidget(Separator(this));
    auto* actionRow = new QHBoxLayout;
    m_actionLabel = FieldLabel(this, "Removal Action:");
    m_actionType = new QComboBox(this);
    m_actionType->setFixedSize(164, 24);
    const std::pair<const char*, const char*> types[] = {
        {"Replace With Shortcurs", ":/images/link_16px.png"},
        {"Replace With Hard Links", ":/images/hard_link_16px.png"},
        {"Move To Directory", ":/images/file_move_16px.png"},
        {"Compress Duplicates", ":/images/gzip_file_16px.png"},
        {"Compress and Move To", ":/images/gzip_move_16px.png"},
        {"Delete Duplicates", ":/images/file_delete_16px.png"},
    };
    // Paired by position with the table above and kept as item data, because the display order
    // differs from the ids: row 1, hard links, has id 6 and row 5, deletion, has id 2. A new type
    // needs an entry in both arrays, a higher loop bound and an icon in
    // ZOA_DupCommandTabA::GetActionIcon.
    const int typeIds[] = {1, 6, 3, 4, 5, 2};
    for (int i = 0; i < 6; ++i)
        m_actionType->addItem(QIcon(types[i].second), types[i].first, typeIds[i]);
    m_value = PathEdit(this);
    m_valueBrowse = BrowseButton(this);
    actionRow->addWidget(m_actionLabel);
    actionRow->addWidget(m_actionType);
    actionRow->addWidget(m_value, 1);
    actionRow->addWidget(m_valueBrowse);
    m_layout.addLayout(actionRow);
    connect(m_actionType, &QComboBox::currentIndexChanged, this, &ZOA_DupActionDlg::ActionTypeChanged);
    connect(m_valueBrowse, &QToolButton::clicked, this, &ZOA_DupActionDlg::BrowseActionValue);

    m_rulesLine = Separator(this);
    m_rules = new ZOA_SearchRules(this, config, user, params, action ? action->GetSelectRules() : nullptr,
                                  "Apply Action to Files Matching the Specified Rules", 1);
    m_rulesLine->hide();
    m_rules->hide();
    m_layout.addWidget(m_rulesLine);
    m_layout.addWidget(m_rules, 1);

    m_layout.addWidget(Separator(this));
    auto* bottom = new QHBoxLayout;
    m_more = new QToolButton(this);
    m_more->setText("More Options ...");
    m_more->setMinimumWidth(114);
    m_more->setFixedHeight(24);
    m_more->setIcon(QIcon(":/images/show_more_16px.png"));
    m_more->setIconSize(QSize(16, 16));
    m_more->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_matchMode = new QComboBox(this);
    m_matchMode->setFixedHeight(24);
    m_matchMode->addItem("Apply action when all files match the specified rules");
    m_matchMode->addItem("Apply action when any file matches the specified rules");
    m_matchMode->hide();
    m_ok = TextButton(this, "Ok");
    m_cancel = TextButton(this, "Cancel");
    bottom->addWidget(m_more);
    bottom->addWidget(m_matchMode);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    m_layout.addLayout(bottom);
    connect(m_more, &QToolButton::clicked, this, &ZOA_DupActionDlg::AdvancedOptions);
    connect(m_ok, &QToolButton::clicked, this, &ZOA_DupActionDlg::Accept);
    connect(m_cancel, &QToolButton::clicked, this, &QDialog::reject);
    m_cancel->setFocus();
    m_valid = 1;
}

ZOA_DupActionDlg::~ZOA_DupActionDlg() = default;

// Shows the rule editor and the match mode and raises the fixed height from 208 to 314 to make
// room for them. This goes one way: the button that starts it disappears, and no slot here hides
// the rules again.
void ZOA_DupActionDlg::AdvancedOptions() {
    setFixedSize(480, 314);
    m_rulesLine->show();
    m_rules->show();
    m_matchMode->show();
    m_more->hide();
}

// Row 2 is "Located in Directory", the one mode that needs a path. The index argument is ignored
// and the combo read instead, so UpdateControls can pass any number.
void ZOA_DupActionDlg::OriginalModeChanged(int) {
    const bool on = m_originalMode->currentIndex() == 2;
    m_location->setEnabled(on);
    m_locationBrowse->setEnabled(on);
}

void ZOA_DupActionDlg::ActionTypeChanged(int) {
    const bool on = m_actionType->currentIndex() >= 0 && NeedsDirectory(m_actionType->currentData().toUInt());
    m_value->setEnabled(on);
    m_valueBrowse->setEnabled(on);
}

int ZOA_DupActionDlg::UpdateControls() {
    ActionTypeChanged(0);
    OriginalModeChanged(0);
    return 1;
}

void ZOA_DupActionDlg::BrowseOriginalLocation() {
    char dir[ZOA_MAX_PATH];
    if (norv::ChooseDirectory(this, "Select Directory", dir, sizeof dir))
        m_location->setText(QString::fromUtf8(dir));
}

void ZOA_DupActionDlg::BrowseActionValue() {
    char dir[ZOA_MAX_PATH];
    if (norv::ChooseDirectory(this, "Select Destination Directory", dir, sizeof dir))
        m_value->setText(QString::fromUtf8(dir));
}

int ZOA_DupActionDlg::FillDialog() {
    // Modes 0 to 2 equal their combo rows. A larger value selects nothing (-1) instead of a wrong
    // row, and UpdateAction then stores 0.
    m_originalMode->setCurrentIndex(m_action->GetOriginalMode() < 3 ? int(m_action->GetOriginalMode()) : -1);
    m_location->setText(QString::fromUtf8(m_action->GetOriginalLocation()));
    // A type that no item carries leaves the combo without a current item.
    m_actionType->setCurrentIndex(m_actionType->findData(m_action->GetActionType()));
    m_value->setText(QString::fromUtf8(m_action->GetActionValue()));
    m_matchMode->setCurrentIndex(m_action->GetSelectMode() < 2 ? int(m_action->GetSelectMode()) : -1);
    m_rules->UpdateWidget();
    // setCurrentIndex sends no signal when the index does not change. For mode 0 a fresh combo
    // already stands at row 0, so without this call the location field would stay enabled.
    UpdateControls();
    // An action that already has rules opens expanded, otherwise the user would not see that they
    // apply.
    if (m_action->GetSelectRules()->GetRuleCount() > 0) AdvancedOptions();
    return 1;
}

// Writes all fields back, even a path whose field is disabled, so changing the mode or type does
// not drop the path typed before. A combo without a current item is stored as 0.
int ZOA_DupActionDlg::UpdateAction() {
    char text[ZOA_MAX_PATH];
    m_action->SetOriginalMode(uint32_t(std::max(0, m_originalMode->currentIndex())));
    norv::CopyWidgetText(m_location->text(), text, sizeof text);
    m_action->SetOriginalLocation(text);
    m_action->SetActionType(m_actionType->currentIndex() >= 0 ? m_actionType->currentData().toUInt() : 0u);
    norv::CopyWidgetText(m_value->text(), text, sizeof text);
    m_action->SetActionValue(text);
    m_action->SetSelectMode(uint32_t(std::max(0, m_matchMode->currentIndex())));
    m_rules->UpdateSearchOperation();
    return 1;
}

// Returns 0 after telling the user what is missing. A path is refused only when it is empty and
// the chosen mode or type uses it; whether the directory exists is not checked. A type combo
// without a current item passes.
int ZOA_DupActionDlg::ValidateAction() {
    if (m_originalMode->currentIndex() == 2 && m_location->text().isEmpty()) {
        norv::ShowInfo(this, "The original files location is empty.");
        return 0;
    }
    if (m_actionType->currentIndex() >= 0 && NeedsDirectory(m_actionType->currentData().toUInt()) &&
        m_value->text().isEmpty()) {
        norv::ShowInfo(this, "The destination directory to move duplicates to is empty.");
        return 0;
    }
    return 1;
}

void ZOA_DupActionDlg::Accept() {
    if (ValidateAction()) accept();
}
