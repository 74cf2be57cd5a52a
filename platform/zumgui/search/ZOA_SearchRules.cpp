/*
 * Edits a search rule list through a private copy, m_work, and a tree that mirrors it. Adding and
 * deleting change m_work and then call Refill, which rebuilds the rows; each row holds its rule's
 * id, the link back from a selected row to its rule. The logic choice is different: it stays in
 * its combo box until UpdateSearchOperation moves it into m_work and hands everything to the
 * caller's list.
 */
#include "zumgui/search/ZOA_SearchRules.h"

#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zumgui/text/GuiMessage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <new>
#include <string>

namespace {

// The kinds offered for new rules, in the order shown.
constexpr uint32_t kOfferedKinds[] = {
    ZOA_RULE_KIND_NAME, ZOA_RULE_KIND_EXTENSION,        ZOA_RULE_KIND_SIZE,  ZOA_RULE_KIND_DIRECTORY,
    ZOA_RULE_KIND_PATH, ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_KIND_OWNER, ZOA_RULE_KIND_NAME_LENGTH,
};

// A null icon gives a button with text only.
QToolButton* SmallButton(QWidget* parent, const char* text, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    if (icon) button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(22);
    return button;
}

} // namespace

// The rule list is kept by pointer and not owned, so it must still exist whenever UpdateWidget or
// UpdateSearchOperation runs. The factory may be null when memory runs out, hence the checks
// before its uses.
ZOA_SearchRules::ZOA_SearchRules(QWidget* parent, ZUM_Config*, ZUM_ConfigUser* user, ZOA_ConfigObj*,
                                 ZOA_SearchRuleList* rules, const char* title, uint32_t)
    : QWidget(parent), m_rules(rules), m_work(user),
      m_factory(new (std::nothrow) ZOA_SearchRuleFactory(user, 1)), m_view(new QTreeWidget),
      m_logic(new QComboBox), m_kind(new QComboBox), m_operator(new QComboBox), m_value(new QLineEdit) {
    // A header line (title and logic), the rules, and one line to add or delete a rule: compact
    // enough for the small dialogs that host it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* header = new QHBoxLayout;
    auto* caption = new QLabel(QString::fromUtf8(title ? title : ""), this);
    header->addWidget(caption, 1);
    // The logic value is stored as item data and read back from there, so the code does not depend
    // on item positions or labels.
    for (uint32_t logic = 0; logic <= ZOA_RULE_LOGIC_NOT; ++logic)
        m_logic->addItem(QString("Logic: %1").arg(ZOA_SearchRuleList::GetRuleLogicDescr(logic)), logic);
    m_logic->setFixedHeight(22);
    header->addWidget(m_logic);
    column->addLayout(header);
    m_view->setParent(this);
    m_view->setColumnCount(1);
    m_view->setHeaderHidden(true);
    m_view->setRootIsDecorated(false);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(m_view, 1);

    auto* add = new QHBoxLayout;
    for (uint32_t kind : kOfferedKinds) {
        // A throwaway rule is made just to ask for its kind's description. A kind the factory
        // cannot make is left out, so an item's position may differ from its kind; the stored data
        // is what counts.
        ZOA_SearchRule* probe = m_factory ? m_factory->CreateRule(kind) : nullptr;
        if (!probe) continue;
        m_kind->addItem(QString::fromUtf8(probe->GetKindDescription()), kind);
        ZOA_Destroy(probe);
    }
    for (uint32_t op = 0; op < ZOA_RULE_OP_COUNT; ++op)
        m_operator->addItem(QString::fromUtf8(ZOA_SearchRule::GetOpDescriptor(op)), op);
    m_value->setPlaceholderText("Value");
    for (QWidget* w : std::initializer_list<QWidget*>{m_kind, m_operator, m_value})
        w->setFixedHeight(22);
    // Narrow combos leave room for the value.
    for (QComboBox* combo : {m_kind, m_operator}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(9);
    }
    auto* addButton = SmallButton(this, "Add", ":/images/add_blue_16px.png");
    auto* deleteButton = SmallButton(this, "Delete", ":/images/close_16px.png");
    addButton->setToolTip("Add Rule");
    deleteButton->setToolTip("Delete Selected Rules");
    deleteButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    add->addWidget(m_kind);
    add->addWidget(m_operator);
    add->addWidget(m_value, 1);
    add->addWidget(addButton);
    add->addWidget(deleteButton);
    // The combo boxes and the value field were created without a parent. Joining this layout to
    // the widget's own gives them one, and Qt then deletes them with it.
    column->addLayout(add);

    connect(addButton, &QToolButton::clicked, this, &ZOA_SearchRules::AddClicked);
    connect(deleteButton, &QToolButton::clicked, this, &ZOA_SearchRules::DeleteClicked);
    // Has to come last: it selects an entry in the logic combo box and fills the tree, so both
    // must be set up.
    UpdateWidget();
}

// The factory is the one member deleted by hand; the child widgets go with their parent.
ZOA_SearchRules::~ZOA_SearchRules() {
    delete m_factory;
}

// Reloading drops edits not yet written back. If the copy fails, the result is 0 and the display
// is not refreshed; without a list, the working copy is shown as it stands.
int ZOA_SearchRules::UpdateWidget() {
    if (m_rules && !m_work.SetContent(m_rules)) return 0;
    // A logic value beyond the offered ones is shown as entry 0, since findData would otherwise
    // return -1 and leave the box blank.
    const int at =
        m_logic->findData(m_work.GetRuleLogic() <= ZOA_RULE_LOGIC_NOT ? m_work.GetRuleLogic() : 0u);
    m_logic->setCurrentIndex(at);
    Refill();
    return 1;
}

// The logic is taken over first, because m_work still has the old one after the user changes the
// box. Returns 0 when there is no list to write to.
int ZOA_SearchRules::UpdateSearchOperation() {
    m_work.SetRuleLogic(m_logic->currentData().toUInt());
    return m_rules ? m_rules->SetContent(&m_work) : 0;
}

// The rule joins the working copy first and is then tested, so a refused one must be taken out
// again. An empty "why" is the sign of success: it is filled when the operator does not apply or
// when SetValueText gives a reason. Without a factory, or when no rule can be made, it returns 0
// and shows no message.
int ZOA_SearchRules::AddRule(uint32_t kind, uint32_t op, const char* value) {
    ZOA_SearchRule* rule = nullptr;
    if (!m_factory || !m_work.AddRule(m_factory, kind, &rule)) return 0;
    std::string why;
    if (!rule->IsOperatorAllowed(op)) {
        why = std::string("the operator \"") + ZOA_SearchRule::GetOpDescriptor(op) + "\" does not apply";
    } else {
        rule->SetOperator(op);
        rule->SetValueText(value ? value : "", &why);
    }
    if (!why.empty()) {
        // The tree has not been refilled yet, so removing the rule here is enough to keep rows and
        // rules in step.
        m_work.DeleteRule(rule->GetRuleId());
        norv::ShowInfo(this, QString::fromStdString("The rule cannot be added: " + why + "."));
        return 0;
    }
    Refill();
    return 1;
}

// Rebuilding from scratch keeps the rows in rule order, but also clears the selection. Call it
// after each change to m_work's rules.
void ZOA_SearchRules::Refill() {
    m_view->clear();
    for (ZOA_ListItem<ZOA_SearchRule*>& item : *m_work.GetRuleList()) {
        char text[ZOA_MAX_NAME];
        item.GetData()->BuildDescription(text, sizeof text);
        auto* row = new QTreeWidgetItem(m_view);
        row->setText(0, QString::fromUtf8(text));
        row->setIcon(0, QIcon(":/images/select_16px.png"));
        row->setData(0, Qt::UserRole, item.GetData()->GetRuleId());
    }
}

// The typed value stays in its field, ready for a similar rule or a correction.
void ZOA_SearchRules::AddClicked() {
    AddRule(m_kind->currentData().toUInt(), m_operator->currentData().toUInt(),
            m_value->text().toUtf8().constData());
}

// The loop changes only m_work; the rows stay in place until Refill, so the selected items remain
// valid throughout.
void ZOA_SearchRules::DeleteClicked() {
    for (QTreeWidgetItem* row : m_view->selectedItems())
        m_work.DeleteRule(row->data(0, Qt::UserRole).toUInt());
    Refill();
}
