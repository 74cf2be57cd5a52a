// The 40 largest duplicate sets of a running search, kept for the main window's live set tree.
// Engine threads add to it through UpdateDisplayList (a set too small to be shown costs one
// multiplication and one comparison); the GUI thread's timer draws it with UpdateView. The list
// and its slots are guarded by one lock; rows (tree items) are touched only by the GUI thread.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <cstdint>
#include <mutex>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class ZOA_DupManager;
class ZUM_Config;
class ZUM_ConfigUser;
struct tagZOA_DUP_SIGNATURE;

inline constexpr uint32_t ZOA_DUP_RUNTIME_SETS = 40;

typedef struct tagZOA_DUP_DISPLAY_SET {
    char signature[129]; // upper-case hexadecimal: the key of the entry
    char firstFile[4096];
    uint32_t fileCount;
    uint64_t fileSize;
    uint64_t totalSize;
    QTreeWidgetItem* row; // GUI thread only
} ZOA_DUP_DISPLAY_SET;

class ZOA_DupRuntimeDisplay : public ZOA_Object {
public:
    ZOA_DupRuntimeDisplay(ZUM_Config* config, ZUM_ConfigUser* user);
    ~ZOA_DupRuntimeDisplay() override;

    // Engine thread: the set of the signature joins or moves in the list. 1, or 0 (reported) when
    // the first file's directory is unknown.
    int UpdateDisplayList(ZOA_DupManager* engine, tagZOA_DUP_SIGNATURE* signature);
    // GUI thread: the list into the tree, largest first, reusing the rows. 1.
    int UpdateView(QTreeWidget* tree);
    // Empties the list and forgets the rows (the tree owns them). Only while no engine thread
    // can call UpdateDisplayList. 1.
    int Clear();

    uint32_t GetCount();
    uint64_t GetThreshold();

private:
    // A slot for a new entry: the next unused one, or the smallest entry's. 1.
    int GetFreeSlot(tagZOA_DUP_DISPLAY_SET** out);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    std::mutex m_lock;
    tagZOA_DUP_DISPLAY_SET m_slots[ZOA_DUP_RUNTIME_SETS];
    uint32_t m_usedSlots = 0;
    std::vector<tagZOA_DUP_DISPLAY_SET*> m_list; // largest first
    uint64_t m_threshold = 0;
};
