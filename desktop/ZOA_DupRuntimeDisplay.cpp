/*
 * Keeps the sets in fixed slots and orders them through a separate list of pointers, so a move
 * swaps two pointers and copies no entry. UpdateDisplayList finds a set by its signature key or
 * gives it a slot, then moves it towards the head; UpdateView later draws the list in that order.
 * Both hold m_lock throughout, so a drawing never sees a half-written entry. Tree items belong to
 * slots rather than sets, and are reused from one drawing to the next.
 */
#include "desktop/ZOA_DupRuntimeDisplay.h"

#include "dialogs/shared/DupSetRows.h"
#include "engine/ZOA_DupManager.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Format.h"

#include <QIcon>
#include <QTreeWidget>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <unordered_set>

ZOA_DupRuntimeDisplay::ZOA_DupRuntimeDisplay(ZUM_Config* config, ZUM_ConfigUser* user)
    : m_config(config), m_user(user) {
    std::memset(m_slots, 0, sizeof m_slots);
    m_list.reserve(ZOA_DUP_RUNTIME_SETS);
    m_valid = 1;
}

ZOA_DupRuntimeDisplay::~ZOA_DupRuntimeDisplay() {
    Clear();
}

int ZOA_DupRuntimeDisplay::Clear() {
    std::lock_guard lock(m_lock);
    m_list.clear();
    // This drops the row pointers as well, so the next UpdateView deletes the items still in the
    // tree and makes new ones.
    std::memset(m_slots, 0, sizeof m_slots);
    m_threshold = 0;
    m_usedSlots = 0;
    return 1;
}

uint32_t ZOA_DupRuntimeDisplay::GetCount() {
    std::lock_guard lock(m_lock);
    return uint32_t(m_list.size());
}

uint64_t ZOA_DupRuntimeDisplay::GetThreshold() {
    std::lock_guard lock(m_lock);
    return m_threshold;
}

// The caller holds m_lock. Either way the slot handed out is the last in the list; a reused one
// keeps its old contents and row until the caller overwrites them.
int ZOA_DupRuntimeDisplay::GetFreeSlot(tagZOA_DUP_DISPLAY_SET** out) {
    if (m_usedSlots < ZOA_DUP_RUNTIME_SETS) {
        *out = &m_slots[m_usedSlots++];
        m_list.push_back(*out);
    } else {
        *out = m_list.back();
    }
    return 1;
}

int ZOA_DupRuntimeDisplay::UpdateDisplayList(ZOA_DupManager* engine, tagZOA_DUP_SIGNATURE* signature) {
    if (!signature || !signature->sizeRecord) return 0;
    std::lock_guard lock(m_lock);
    const uint64_t total = uint64_t(signature->fileCount) * signature->sizeRecord->size;
    // The threshold counts only once all slots are used; until then a set of any size joins. With
    // a threshold of 5 MB, a set of three 1 MB files stops here, and so does a tie.
    if (total <= m_threshold && m_usedSlots == ZOA_DUP_RUNTIME_SETS) return 1;
    char key[129] = {};
    // At most 64 bytes are used, giving 128 digits and a terminator, which exactly fills key.
    const uint32_t length = std::min<uint32_t>(engine->GetSigLength(), 64);
    for (uint32_t i = 0; i < length; ++i)
        std::snprintf(key + 2 * i, 3, "%.2X", signature->signature[i]);
    tagZOA_DUP_DISPLAY_SET* entry = nullptr;
    int result = 1;
    size_t at = 0;
    for (; at < m_list.size(); ++at)
        if (std::strcmp(m_list[at]->signature, key) == 0) break;
    // Path and file size are written only for a new entry; a known one changes just its total and
    // count.
    if (at < m_list.size()) {
        entry = m_list[at];
    } else {
        GetFreeSlot(&entry);
        at = m_list.size() - 1;
        std::memcpy(entry->signature, key, sizeof key);
        entry->fileSize = signature->sizeRecord->size;
        const auto* first =
            signature->fileHead ? static_cast<tagZOA_DUP_FILE*>(signature->fileHead->value) : nullptr;
        const char* dir = first ? engine->GetPathHash()->GetPath(first->dirId) : nullptr;
        if (dir && dir[0]) {
            const size_t n = std::strlen(dir);
            std::snprintf(entry->firstFile, sizeof entry->firstFile, "%s%s%s", dir,
                          dir[n - 1] == '/' ? "" : "/", first->name ? first->name : "");
        } else {
            // The entry keeps its key and size without a path; the list stays in order.
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupRuntimeDisplay::UpdateDisplayList: Invalid first file path id - %" PRIu32,
                       first ? first->dirId : ZOA_NO_ID);
            entry->firstFile[0] = '\0';
            result = 0;
        }
    }
    entry->totalSize = total;
    entry->fileCount = signature->fileCount;
    // Towards the head while the one before is smaller; equal sizes keep their arrival order.
    while (at > 0 && m_list[at - 1]->totalSize < entry->totalSize) {
        std::swap(m_list[at - 1], m_list[at]);
        --at;
    }
    // Read after the move, because the entry may have left the tail and put another one there.
    m_threshold = m_list.back()->totalSize;
    return result;
}

int ZOA_DupRuntimeDisplay::UpdateView(QTreeWidget* tree) {
    std::lock_guard lock(m_lock);
    if (m_list.empty()) {
        tree->clear();
        return 1;
    }
    const uint64_t max = m_list.front()->totalSize;
    norv::SetBarPainter bars(norv::kMainBar);
    std::unordered_set<QTreeWidgetItem*> kept;
    // Rows still tied to a slot are collected first, so the loop below knows which items to spare.
    for (tagZOA_DUP_DISPLAY_SET* entry : m_list)
        if (entry->row) kept.insert(entry->row);
    // Taking an item out hands its ownership back, so spared rows live on through their slots and
    // are added again in list order.
    while (tree->topLevelItemCount() > 0) {
        QTreeWidgetItem* row = tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
        if (!kept.count(row)) delete row; // a row whose slot went to another set keeps no entry
    }
    for (tagZOA_DUP_DISPLAY_SET* entry : m_list) {
        // Icons and the fixed text are set once per slot; the columns below are rewritten on each
        // drawing.
        if (!entry->row) {
            entry->row = new QTreeWidgetItem;
            entry->row->setIcon(0, QIcon(":/images/dupset_16px.png"));
            entry->row->setIcon(2, QIcon(":/images/ask_16px.png"));
            entry->row->setText(3, "None");
        }
        QTreeWidgetItem* row = entry->row;
        row->setText(1, QString::fromUtf8(entry->firstFile));
        row->setText(4, QString::number(entry->fileCount));
        char size[ZOA_MAX_NAME] = {};
        ZOA_FormatSize(entry->fileSize, size, sizeof size);
        row->setText(5, QString::fromUtf8(size));
        row->setData(6, Qt::DecorationRole, bars.Draw(entry->totalSize, max));
        tree->addTopLevelItem(row);
    }
    return 1;
}
