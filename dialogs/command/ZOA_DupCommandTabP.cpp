/*
 * Builds a page of search tuning settings and moves them between its widgets and a command.
 * FillTab brings each stored number into what its widget can show, and UpdateTab turns the widget
 * state back into numbers. Two combos store the item's position, while the signature combo stores
 * an id kept as item data. A stored value that no item represents shows as an empty selection and
 * is written back as 0 unless the user picks something.
 */
#include "dialogs/command/ZOA_DupCommandTabP.h"

#include "model/ZOA_DupCommand.h"
#include "zum/config/ZUM_Config.h"
#include "zum/tasks/ZUM_ProcThreads.h"
#include "zumgui/widgets/ZOA_CheckBox.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace {

QLabel* RowLabel(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(24);
    return label;
}

// The upper bound is kept at 1 or more, so a thread limit of 0 still gives the valid range 1 to 1.
QSpinBox* ThreadSpin(QWidget* parent, int max) {
    auto* spin = new QSpinBox(parent);
    spin->setFixedHeight(24);
    spin->setRange(1, std::max(1, max));
    spin->setValue(1);
    return spin;
}

// The items carry no data: their position is the value stored in the command. Reordering them or
// inserting one before the end changes the meaning of stored commands.
QComboBox* PlainCombo(QWidget* parent, std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(parent);
    combo->setFixedHeight(24);
    for (const char* item : items)
        combo->addItem(item);
    return combo;
}

// Compares as unsigned before the cast, so a huge stored number ends at the maximum and not at a
// negative int. With a range of 1 to 8, 0 gives 1, 12 gives 8 and 5 stays 5.
int Clamp(uint32_t value, const QSpinBox* spin) {
    return int(std::clamp<uint32_t>(value, uint32_t(spin->minimum()), uint32_t(spin->maximum())));
}

} // namespace

ZOA_DupCommandTabP::ZOA_DupCommandTabP(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user)
    : ZOA_DupCommandTab(parent), m_config(config), m_user(user), m_layout(this) {
    m_layout.setContentsMargins(0, 0, 0, 0);
    // Without a configuration the thread limit is looked up for product type 0. Both thread fields
    // share the one limit.
    const int maxThreads = int(ZUM_GetMaxProcThreads(config ? config->GetProductType() : 0));
    m_searchThreadsLabel = RowLabel(this, "Dup Files Search Threads:");
    m_searchThreads = ThreadSpin(this, maxThreads);
    m_scanThreadsLabel = RowLabel(this, "Directory Scanning Threads:");
    m_scanThreads = ThreadSpin(this, maxThreads);
    m_scanModeLabel = RowLabel(this, "Directory Scanning Mode:");
    m_scanMode = PlainCombo(this, {"Fault Tolerant", "High Performance"});
    m_speedLabel = RowLabel(this, "Search Performance Mode:");
    // 158 pixels where the font allows; wider desktop fonts must not cut the text.
    m_speedLabel->setFixedSize(std::max(158, m_speedLabel->sizeHint().width()), 24);
    m_speed = PlainCombo(this, {"Full Speed", "Medium Speed", "Low Speed"});
    m_signatureLabel = RowLabel(this, "Hash Signature Type:");
    m_signature = new QComboBox(this);
    m_signature->setFixedHeight(24);
    // The ids are the stored values and do not follow the display order: SHA-512 is second in the
    // list but stores 7.
    const std::pair<const char*, int> signatures[] = {
        {"SHA-256 Signature", 0}, {"SHA-512 Signature", 7},  {"SHA-1 Signature", 1},
        {"MD5 Signature", 2},     {"BLAKE2-S Signature", 5}, {"BLAKE2-B Signature", 6},
    };
    for (const auto& [text, id] : signatures)
        m_signature->addItem(text, id);
    m_showUsers = new ZOA_CheckBox(this);
    m_showUsers->setText("Show Duplicate Files Users");
    m_showUsers->setFixedHeight(24);

    QWidget* rows[][2] = {{m_searchThreadsLabel, m_searchThreads},
                          {m_scanThreadsLabel, m_scanThreads},
                          {m_scanModeLabel, m_scanMode},
                          {m_speedLabel, m_speed},
                          {m_signatureLabel, m_signature}};
    int row = 0;
    for (auto& pair : rows) {
        m_layout.addWidget(pair[0], row, 0, 1, 2);
        m_layout.addWidget(pair[1], row, 2, 1, 2);
        ++row;
    }
    // Row 5 is the first one free after the five pairs above; another pair in the array needs this
    // number raised.
    m_layout.addWidget(m_showUsers, 5, 0, 1, 2);
}

int ZOA_DupCommandTabP::FillTab(ZOA_DupCommand* command) {
    m_searchThreads->setValue(Clamp(command->GetStreamCount(), m_searchThreads));
    m_scanThreads->setValue(Clamp(command->GetDirScanThreads(), m_scanThreads));
    // The bounds 2 and 3 here are the item counts of the two combos and must grow with them. A
    // stored scanning mode of 5 selects nothing.
    m_scanMode->setCurrentIndex(command->GetDirScanMode() < 2 ? int(command->GetDirScanMode()) : -1);
    m_speed->setCurrentIndex(command->GetPerfMode() < 3 ? int(command->GetPerfMode()) : -1);
    // A type that no item carries leaves the combo without a current item.
    m_signature->setCurrentIndex(m_signature->findData(command->GetSignatureType()));
    m_showUsers->setChecked(command->GetShowUsers() != 0);
    return 1;
}

int ZOA_DupCommandTabP::UpdateTab(ZOA_DupCommand* command) {
    command->SetStreamCount(uint32_t(m_searchThreads->value()));
    command->SetDirScanThreads(uint32_t(m_scanThreads->value()));
    // An empty selection has index -1, which becomes 0, the first item. A stored mode of 5 that
    // the user leaves alone is therefore saved as 0, Fault Tolerant.
    command->SetDirScanMode(uint32_t(std::max(0, m_scanMode->currentIndex())));
    command->SetPerfMode(uint32_t(std::max(0, m_speed->currentIndex())));
    command->SetSignatureType(m_signature->currentIndex() >= 0 ? m_signature->currentData().toUInt() : 0u);
    command->SetShowUsers(m_showUsers->isChecked() ? 1 : 0);
    return 1;
}
