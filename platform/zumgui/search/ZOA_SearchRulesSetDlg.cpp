/*
 * Each list lives in an Entry that owns a private copy of its rules, and entry i always belongs to
 * row i of the name list, so the two are changed together. FillDialog copies a set in, ShowList
 * creates an editor the first time a row becomes current, and UpdateSet collects the editors'
 * state before it writes the entries out. Changes of the current row reach ShowList by signal.
 * Edited names arrive through NameEdited, which m_filling mutes while the code itself changes
 * rows.
 */
#include "zumgui/search/ZOA_SearchRulesSetDlg.h"

#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zumgui/search/ZOA_SearchRules.h"
#include "zumgui/text/GuiMessage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

// One list being edited: its name, its working copy and, once shown, its editor.
struct ZOA_SearchRulesSetDlg::Entry {
    QString name;
    std::unique_ptr<ZOA_SearchRuleList> rules;
    // Null until ShowList first shows the list. The editor is given a plain pointer to rules, so
    // FillDialog and DeleteList delete it before they drop the entry.
    ZOA_SearchRules* editor = nullptr;
};

// itemName is used in three places: "Custom Filter" gives the heading "Custom Filters:", the hint
// "Add a custom filter to give it rules." and new names such as "Custom Filter 1". Null or empty
// falls back to "Rule List".
ZOA_SearchRulesSetDlg::ZOA_SearchRulesSetDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                             ZOA_ConfigObj* params, const char* title, const char* itemName)
    : QDialog(parent), m_config(config), m_user(user), m_params(params),
      m_itemName(QString::fromUtf8(itemName && *itemName ? itemName : "Rule List")),
      m_names(new QListWidget(this)), m_editors(new QStackedLayout),
      m_rename(new QPushButton("Rename", this)), m_delete(new QPushButton("Delete", this)) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    auto* column = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(m_itemName + "s:", this));
    m_names->setFixedWidth(200);
    left->addWidget(m_names, 1);
    auto* add = new QPushButton(QIcon(":/images/add_blue_16px.png"), "Add", this);
    m_rename->setIcon(QIcon(":/images/options_16px.png"));
    m_delete->setIcon(QIcon(":/images/close_16px.png"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add, m_rename, m_delete}) {
        // Push buttons in a QDialog are auto-default otherwise, and Enter could then press Add,
        // Rename or Delete instead of OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    left->addLayout(buttons);
    body->addLayout(left);
    auto* empty = new QLabel("Add a " + m_itemName.toLower() + " to give it rules.", this);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet("color: #707070;");
    // The hint is added first and so stays page 0, which ShowList relies on when no list is
    // current.
    m_editors->addWidget(empty);
    body->addLayout(m_editors, 1);
    column->addLayout(body, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(box);

    connect(add, &QPushButton::clicked, this, [this] { AddList(); });
    connect(m_rename, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = m_names->currentItem()) m_names->editItem(item);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteList(); });
    connect(m_names, &QListWidget::currentRowChanged, this, &ZOA_SearchRulesSetDlg::ShowList);
    connect(m_names, &QListWidget::itemChanged, this, &ZOA_SearchRulesSetDlg::NameEdited);
    connect(box, &QDialogButtonBox::accepted, this, &ZOA_SearchRulesSetDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // No row exists yet, so no signal would come: this call disables Rename and Delete and shows
    // the hint.
    ShowList(-1);
    resize(760, 460);
}

// Defined here because Entry is complete only in this file, and unique_ptr needs the complete type
// to delete it.
ZOA_SearchRulesSetDlg::~ZOA_SearchRulesSetDlg() = default;

ZOA_SearchRules* ZOA_SearchRulesSetDlg::GetRuleEditor() const {
    const int row = m_names->currentRow();
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? m_entries[row]->editor : nullptr;
}

// Whatever the dialog held before is dropped first; a null set just leaves it empty and returns 1.
// A list that cannot be copied is left out and makes the result 0, while the remaining ones are
// still loaded.
int ZOA_SearchRulesSetDlg::FillDialog(ZOA_SearchRuleSet* set) {
    // Creating a row and setting its flags emits itemChanged, which would otherwise be taken for a
    // rename by the user.
    m_filling = 1;
    m_names->clear();
    for (auto& entry : m_entries)
        if (entry->editor) {
            m_editors->removeWidget(entry->editor);
            delete entry->editor;
        }
    m_entries.clear();
    int ok = 1;
    if (set) {
        for (ZOA_ListItem<ZOA_SearchRuleList*>& item : *set) {
            auto entry = std::make_unique<Entry>();
            entry->name = QString::fromUtf8(item.GetName() ? item.GetName() : "");
            entry->rules = std::make_unique<ZOA_SearchRuleList>(m_user);
            if (!item.GetData() || !entry->rules->SetContent(item.GetData())) {
                ok = 0;
                continue;
            }
            auto* row = new QListWidgetItem(QIcon(":/images/exclude_16px.png"), entry->name, m_names);
            row->setFlags(row->flags() | Qt::ItemIsEditable);
            m_entries.push_back(std::move(entry));
        }
    }
    m_filling = 0;
    m_names->setCurrentRow(m_entries.empty() ? -1 : 0);
    // setCurrentRow emits nothing when the row stays the same, as with -1 on an empty list, so the
    // page is set directly. A second call for the same row only selects the existing editor.
    ShowList(m_names->currentRow());
    return ok;
}

// Any index outside the entries, -1 included, means that no list is current.
void ZOA_SearchRulesSetDlg::ShowList(int index) {
    const bool any = index >= 0 && index < static_cast<int>(m_entries.size());
    m_rename->setEnabled(any);
    m_delete->setEnabled(any);
    if (!any) {
        m_editors->setCurrentIndex(0);
        return;
    }
    Entry& entry = *m_entries[index];
    if (!entry.editor) {
        entry.editor = new ZOA_SearchRules(this, m_config, m_user, m_params, entry.rules.get(),
                                           entry.name.toUtf8().constData(), 1);
        entry.editor->UpdateWidget();
        m_editors->addWidget(entry.editor);
    }
    // Editors are stacked in the order they were first shown, not in row order, so the page is
    // chosen by widget and not by index.
    m_editors->setCurrentWidget(entry.editor);
}

// Lists that were never shown have no editor and need nothing collected.
void ZOA_SearchRulesSetDlg::KeepEdits() {
    for (auto& entry : m_entries)
        if (entry->editor) entry->editor->UpdateSearchOperation();
}

// Takes the lowest free number: with "Rule List 1" and "Rule List 3" present, the new list becomes
// "Rule List 2".
int ZOA_SearchRulesSetDlg::AddList() {
    QString name;
    for (int n = 1;; ++n) {
        name = QString("%1 %2").arg(m_itemName).arg(n);
        const bool taken = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&name](const auto& entry) { return entry->name == name; });
        if (!taken) break;
    }
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->rules = std::make_unique<ZOA_SearchRuleList>(m_user);
    // The entry goes in before its row becomes current, because setCurrentRow leads to ShowList,
    // which looks the entry up by that row.
    m_entries.push_back(std::move(entry));
    m_filling = 1;
    auto* row = new QListWidgetItem(QIcon(":/images/exclude_16px.png"), name, m_names);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    m_filling = 0;
    const int index = static_cast<int>(m_entries.size()) - 1;
    m_names->setCurrentRow(index);
    return index;
}

// Surrounding blanks are removed before the checks, and the comparison is case-sensitive. The
// list's own entry is skipped, so giving it its present name succeeds.
int ZOA_SearchRulesSetDlg::RenameList(int index, const QString& name) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return 0;
    const QString wanted = name.trimmed();
    QString problem;
    if (wanted.isEmpty()) problem = "Please, enter a name.";
    for (size_t i = 0; problem.isEmpty() && i < m_entries.size(); ++i)
        if (static_cast<int>(i) != index && m_entries[i]->name == wanted)
            problem = QString("The name \"%1\" is already in use.").arg(wanted);
    m_filling = 1;
    QListWidgetItem* row = m_names->item(index);
    if (!problem.isEmpty()) {
        // After an edit in place the row already shows the refused text, so the stored name is put
        // back.
        if (row) row->setText(m_entries[index]->name);
        // Released before the message, since a modal box runs its own event loop.
        m_filling = 0;
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message", problem);
        return 0;
    }
    m_entries[index]->name = wanted;
    if (row) row->setText(wanted);
    m_filling = 0;
    return 1;
}

void ZOA_SearchRulesSetDlg::NameEdited(QListWidgetItem* item) {
    if (m_filling || !item) return;
    RenameList(m_names->row(item), item->text());
}

int ZOA_SearchRulesSetDlg::DeleteList() {
    const int row = m_names->currentRow();
    if (row < 0 || row >= static_cast<int>(m_entries.size())) return 0;
    if (ZOA_SearchRules* editor = m_entries[row]->editor) {
        m_editors->removeWidget(editor);
        delete editor;
    }
    m_entries.erase(m_entries.begin() + row);
    m_filling = 1;
    delete m_names->takeItem(row);
    m_filling = 0;
    // While takeItem runs, the widget may report a new current row that still counts the removed
    // one, though the entry is already gone. Choosing the page again here, when both agree,
    // settles it.
    ShowList(m_names->currentRow());
    return 1;
}

// The set is emptied before the lists are added, so a list that fails to copy is absent from the
// result while the others still go in.
int ZOA_SearchRulesSetDlg::UpdateSet(ZOA_SearchRuleSet* set) {
    if (!set) return 0;
    KeepEdits();
    set->ClearAll();
    int ok = 1;
    for (const auto& entry : m_entries)
        if (!set->AddRuleList(entry->name.toUtf8().constData(), entry->rules.get())) ok = 0;
    return ok;
}

void ZOA_SearchRulesSetDlg::accept() {
    KeepEdits();
    QDialog::accept();
}
