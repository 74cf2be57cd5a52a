/*
 * Turns a search form into the rule list of a search command. FillDialog loads the command's rules
 * into m_advanced and shows them on the Rules page. BuildRules joins the filled lines of the
 * Criteria page and the advanced rules into one AND list. It runs twice: accept builds a throwaway
 * list to check the input, and GetSearchData, called after an accepted exec, builds the list again
 * and puts it into the command. Until then the command is only read, so a cancelled dialog leaves
 * it as it was.
 */
#include "zumgui/search/ZOA_FindDialog.h"

#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zumgui/search/ZOA_SearchRules.h"
#include "zumgui/text/GuiMessage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

// An attribute box: text is the label the user sees, name goes into the rule.
struct FindAttributeBox {
    const char* text;
    const char* name; // the attribute's name in rule values
};

// Box i of m_attributes stands for entry i, so the order here is also the order on the page and in
// the rule value.
constexpr FindAttributeBox kFindAttributeBoxes[ZOA_FindDialog::kAttributeCount] = {
    {"Read-only", "READONLY"}, {"Hidden", "HIDDEN"},         {"Symbolic link", "REPARSE_POINT"},
    {"Sparse", "SPARSE"},      {"Compressed", "COMPRESSED"},
};

// Adds a rule of the kind to list; why gets the reason when the value does not read.
int AddFindCriterion(ZOA_SearchRuleList* list, ZOA_SearchRuleFactory* factory, uint32_t kind, uint32_t op,
                     const std::string& value, uint32_t flags, const char* what, QString* why) {
    // The rule enters the list before its value is read, so a failure leaves it there half set.
    // The callers then give up the whole list.
    ZOA_SearchRule* rule = nullptr;
    if (!list->AddRule(factory, kind, &rule) || !rule) {
        *why = QString("%1: the rule cannot be made.").arg(what);
        return 0;
    }
    // The flags first: a case-sensitive rule keeps the typed text as it stands.
    rule->SetRuleFlags(flags);
    rule->SetOperator(op);
    // When the rule gives no reason of its own, the message is a general one such as "Smallest
    // size: the value does not read."
    std::string reason;
    if (!rule->SetValueText(value, &reason)) {
        *why = QString("%1: %2.").arg(
            what, QString::fromStdString(reason.empty() ? "the value does not read" : reason));
        return 0;
    }
    return 1;
}

// The masks of a text: separated by ';', blanks around each trimmed, empty ones left out.
QStringList SplitNameMasks(const QString& text) {
    QStringList masks;
    for (const QString& part : text.split(';')) {
        const QString mask = part.trimmed();
        if (!mask.isEmpty()) masks << mask;
    }
    return masks;
}

// Rule values take the date with slashes, while the date fields show it with hyphens; changing the
// display format must not change this one.
QString FindDateValue(const QDate& date) {
    return date.toString("yyyy/MM/dd");
}

} // namespace

ZOA_FindDialog::ZOA_FindDialog(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                               ZOA_ConfigObj* params, ZOA_SearchCommand* command, const char* title)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_user(user),
      m_command(command), m_advanced(user) {
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    m_inputs = new QLabel(this);
    m_inputs->setWordWrap(true);
    column->addWidget(m_inputs);
    // Made before the pages, since CreateCriteriaPage uses it as the parent of its page.
    m_pages = new QTabWidget(this);
    m_pages->addTab(CreateCriteriaPage(), QIcon(":/images/search_16px.png"), "Criteria");
    // The editor gets the address of m_advanced, so the dialog and the editor share one list:
    // FillDialog fills it and refreshes the editor, and BuildRules reads it.
    m_editor = new ZOA_SearchRules(m_pages, config, user, params, &m_advanced,
                                   "Files must also match these rules", 1);
    m_pages->addTab(m_editor, QIcon(":/images/filter_16px.png"), "Rules");
    column->addWidget(m_pages, 1);

    auto* options = new QHBoxLayout;
    m_showUsers = new QCheckBox("Show owner names", this);
    m_showRule = new QCheckBox("Show the matching rule", this);
    m_maxResults = new QSpinBox(this);
    m_maxResults->setRange(0, 10000000);
    // Qt shows this text in place of the lowest value, so "No limit" stands for 0.
    m_maxResults->setSpecialValueText("No limit");
    m_maxResults->setToolTip("The most files a search keeps (0: no limit)");
    options->addWidget(m_showUsers);
    options->addWidget(m_showRule);
    options->addStretch(1);
    options->addWidget(new QLabel("Keep at most:", this));
    options->addWidget(m_maxResults);
    column->addLayout(options);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("Search");
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon(":/images/search_16px.png"));
    // Goes to the accept defined here and not straight to QDialog's, so that the input is checked
    // before the window closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &ZOA_FindDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(560, 470);
}

ZOA_FindDialog::~ZOA_FindDialog() = default;

// Makes the fields that BuildRules reads. A line left empty or a box left unticked adds no rule,
// so a new page sets no criterion.
QWidget* ZOA_FindDialog::CreateCriteriaPage() {
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_names = new QLineEdit(page);
    m_names->setPlaceholderText("*.jpg; report-??.txt");
    m_names->setToolTip("Wildcard masks of the file name, separated by ';'; a file matches any one of them");
    m_caseSensitive = new QCheckBox("Match case", page);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_names, 1);
    nameRow->addWidget(m_caseSensitive);
    form->addRow("File name:", nameRow);

    m_extensions = new QLineEdit(page);
    m_extensions->setPlaceholderText("jpg png gif");
    m_extensions->setToolTip("Extensions separated by blanks; a file matches any one of them");
    form->addRow("Extensions:", m_extensions);

    m_minSize = new QLineEdit(page);
    m_maxSize = new QLineEdit(page);
    m_minSize->setPlaceholderText("e.g. 10 KB");
    m_maxSize->setPlaceholderText("e.g. 2 GB");
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel("at least", page));
    sizeRow->addWidget(m_minSize, 1);
    sizeRow->addWidget(new QLabel("at most", page));
    sizeRow->addWidget(m_maxSize, 1);
    form->addRow("File size:", sizeRow);

    // The dates start as the last year up to today, but count only while their boxes are ticked.
    const QDate today = QDate::currentDate();
    m_useAfter = new QCheckBox("from", page);
    m_after = new QDateEdit(today.addYears(-1), page);
    m_useBefore = new QCheckBox("up to", page);
    m_before = new QDateEdit(today, page);
    for (QDateEdit* edit : {m_after, m_before}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat("yyyy-MM-dd");
        // Matches the unticked boxes. The toggled signal comes only on a change, so the first
        // state has to be set by hand.
        edit->setEnabled(false);
    }
    connect(m_useAfter, &QCheckBox::toggled, m_after, &QWidget::setEnabled);
    connect(m_useBefore, &QCheckBox::toggled, m_before, &QWidget::setEnabled);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_useAfter);
    dateRow->addWidget(m_after, 1);
    dateRow->addWidget(m_useBefore);
    dateRow->addWidget(m_before, 1);
    form->addRow("Modified:", dateRow);

    auto* attributeRow = new QHBoxLayout;
    for (uint32_t i = 0; i < kAttributeCount; ++i) {
        m_attributes[i] = new QCheckBox(kFindAttributeBoxes[i].text, page);
        attributeRow->addWidget(m_attributes[i]);
    }
    attributeRow->addStretch(1);
    form->addRow("Attributes:", attributeRow);

    m_owner = new QLineEdit(page);
    m_owner->setPlaceholderText("user name or wildcard mask");
    form->addRow("Owner:", m_owner);

    m_content = new QLineEdit(page);
    m_content->setPlaceholderText("text inside the file");
    m_content->setToolTip("The files are read from disk; files that are no longer there do not match");
    form->addRow("Containing:", m_content);
    return page;
}

// Gives 0 without a command or when its rules cannot be loaded or shown. The lines of the Criteria
// page are not filled from the command.
int ZOA_FindDialog::FillDialog() {
    if (!m_command) return 0;
    char inputs[ZOA_MAX_PATH] = {};
    ZUM_Command::BuildInputDescription(m_command->GetInputs(), 60, inputs, sizeof inputs);
    m_inputs->setText(
        QString("Look in: %1").arg(*inputs ? QString::fromUtf8(inputs) : QString("the report's files")));
    // The list is filled before the editor is refreshed, because the editor shows it. Criteria
    // that GetSearchData stored in an earlier run are part of the command's rules, so they come
    // back on this page and not as form lines.
    if (!m_advanced.SetContent(m_command->GetSearchRules()) || !m_editor->UpdateWidget()) return 0;
    m_showUsers->setChecked(m_command->GetShowUserNames());
    m_showRule->setChecked(m_command->GetShowMatchingRule());
    // Limited before the cast, as a large unsigned value could turn negative in an int. A stored
    // 20000000 shows as 10000000, and GetSearchData then writes back the lower number.
    m_maxResults->setValue(static_cast<int>(std::min<uint32_t>(m_command->GetMaxSearchResults(), 10000000)));
    return 1;
}

// Gives 1 only for a list that has at least one rule and passes its own check. On 0 with a list
// given, why holds the message for the user, and out may be partly filled and must not be used.
int ZOA_FindDialog::BuildRules(ZOA_SearchRuleList* out, QString* why) {
    if (!out) return 0;
    // Starts from nothing, so a list that is passed in again does not collect the rules twice.
    out->ClearAll();
    out->SetRuleLogic(ZOA_RULE_LOGIC_AND);
    ZOA_SearchRuleFactory factory(m_user, 1);
    // Applies to the name, owner and content rules; extensions, sizes, dates and attributes get no
    // flags.
    const uint32_t textFlags = m_caseSensitive->isChecked() ? ZOA_RULE_FLAG_CASE_SENSITIVE : 0;

    const QStringList masks = SplitNameMasks(m_names->text());
    // A single mask goes straight into the AND list and needs no list of its own.
    if (masks.size() == 1) {
        if (!AddFindCriterion(out, &factory, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, masks[0].toStdString(),
                              textFlags, "File name", why))
            return 0;
    } else if (masks.size() > 1) {
        // Any one of several masks: an OR list inside the AND list.
        ZOA_SearchRule* any = nullptr;
        if (!out->AddRule(&factory, ZOA_RULE_KIND_LIST, &any) || !any)
            return *why = "File name: no memory.", 0;
        // The cast rests on the kind asked for just above: a rule made as ZOA_RULE_KIND_LIST is a
        // rule list.
        auto* names = static_cast<ZOA_SearchRuleList*>(any);
        // Masks "*.jpg; *.png" with owner "root" thus read as (jpg or png) and root. Put directly
        // into the outer list, the two masks would both have to match the same name.
        names->SetRuleLogic(ZOA_RULE_LOGIC_OR);
        for (const QString& mask : masks)
            if (!AddFindCriterion(names, &factory, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD,
                                  mask.toStdString(), textFlags, "File name", why))
                return 0;
    }
    // One rule for each filled line; the content text stays as typed, blanks may be what is sought.
    struct TextCriterion {
        QLineEdit* edit;
        uint32_t kind;
        uint32_t op;
        uint32_t flags;
        // The line's name at the start of an error message.
        const char* what;
        bool trim;
    };
    // The two sizes are separate rules, and the AND list makes them a range with both ends
    // included: 10 KB and 2 GB keep a file of exactly 10 KB. Several extensions stay one value,
    // "jpg png gif", in one rule.
    const TextCriterion lines[] = {
        {m_extensions, ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, 0, "Extensions", true},
        {m_minSize, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GE, 0, "Smallest size", true},
        {m_maxSize, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_LE, 0, "Largest size", true},
        {m_owner, ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_WILDCARD, textFlags, "Owner", true},
        {m_content, ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_CS, textFlags, "Containing", false},
    };
    for (const TextCriterion& line : lines) {
        // A single blank is thus a criterion in the content line, but counts as empty in the
        // others.
        const QString text = line.trim ? line.edit->text().trimmed() : line.edit->text();
        if (!text.isEmpty() && !AddFindCriterion(out, &factory, line.kind, line.op, text.toStdString(),
                                                 line.flags, line.what, why))
            return 0;
    }
    // The check box decides, not the field, which holds a date even when it is disabled. Both ends
    // become rules of their own, as with the sizes.
    if (m_useAfter->isChecked() &&
        !AddFindCriterion(out, &factory, ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_GE,
                          FindDateValue(m_after->date()).toStdString(), 0, "Modified from", why))
        return 0;
    if (m_useBefore->isChecked() &&
        !AddFindCriterion(out, &factory, ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_LE,
                          FindDateValue(m_before->date()).toStdString(), 0, "Modified up to", why))
        return 0;
    // The names are joined by blanks into one value in box order: Read-only and Sparse give
    // "READONLY SPARSE".
    std::string attributes;
    for (uint32_t i = 0; i < kAttributeCount; ++i)
        if (m_attributes[i]->isChecked())
            attributes += (attributes.empty() ? "" : " ") + std::string(kFindAttributeBoxes[i].name);
    // Every ticked attribute must be there.
    if (!attributes.empty() && !AddFindCriterion(out, &factory, ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_EQ,
                                                 attributes, 0, "Attributes", why))
        return 0;

    // Has to come before the count below, since m_advanced is the list the editor works on and is
    // read from here on.
    m_editor->UpdateSearchOperation();
    // The advanced rules go in as one nested list, so they are combined among themselves first and
    // their result is then joined to the criteria by AND. An empty list is left out, or it would
    // count as a criterion in the check that follows.
    if (m_advanced.GetRuleCount() > 0) {
        ZOA_SearchRule* rules = nullptr;
        if (!out->AddRule(&factory, ZOA_RULE_KIND_LIST, &rules) || !rules ||
            !static_cast<ZOA_SearchRuleList*>(rules)->SetContent(&m_advanced))
            return *why = "Rules: no memory.", 0;
    }
    // Blank lines and an empty Rules page end here, so a search without any criterion does not
    // start.
    if (out->GetRuleCount() == 0) {
        *why = "Enter at least one search criterion.";
        return 0;
    }
    // Checks the list as a whole, after each value has been read on its own; an empty text from
    // the check is replaced by a general message.
    char text[ZOA_MAX_NAME] = {};
    if (!out->IsValid(text, sizeof text)) {
        *why = QString::fromUtf8(*text ? text : "The search rules are not valid.");
        return 0;
    }
    return 1;
}

// The list built here serves only as a test and is dropped. On failure the message is shown and
// QDialog::accept is not called, so the window stays open with the input as typed.
void ZOA_FindDialog::accept() {
    ZOA_SearchRuleList probe(m_user);
    QString why;
    if (!BuildRules(&probe, &why)) {
        norv::ShowInfo(this, why);
        return;
    }
    QDialog::accept();
}

// Reads the widgets again, so the dialog must still exist. The reason of a failure is not passed
// on; the caller gets only 0. The rules are stored first, so when they fail the command's flags
// and limit stay unchanged.
int ZOA_FindDialog::GetSearchData() {
    if (!m_command) return 0;
    ZOA_SearchRuleList rules(m_user);
    QString why;
    if (!BuildRules(&rules, &why) || !m_command->GetSearchRules()->SetContent(&rules)) return 0;
    // Only the two bits that have a check box here are cleared and set anew; the command's other
    // search flags pass through.
    uint32_t flags =
        m_command->GetSearchFlags() & ~(ZOA_SEARCH_SHOW_USER_NAMES | ZOA_SEARCH_SHOW_MATCHING_RULE);
    if (m_showUsers->isChecked()) flags |= ZOA_SEARCH_SHOW_USER_NAMES;
    if (m_showRule->isChecked()) flags |= ZOA_SEARCH_SHOW_MATCHING_RULE;
    m_command->SetSearchFlags(flags);
    // The spin box starts at 0, so the cast cannot meet a negative number.
    m_command->SetMaxSearchResults(static_cast<uint32_t>(m_maxResults->value()));
    return 1;
}
