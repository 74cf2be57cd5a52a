// The largest file categories of a running search for the main window's live category tree.
// Each refresh copies the classifier's categories under its lock (engine threads add to them),
// sorts the copy and shows the first 20, reusing the rows of categories still shown and keeping
// their selection.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class QTreeWidget;
class QTreeWidgetItem;
class ZOA_DupClassifier;
class ZOA_PixmapFactory;
class ZUM_Config;
class ZUM_ConfigUser;

inline constexpr uint32_t ZOA_DUP_RUNTIME_CATEGORIES = 20;

class ZOA_DupRuntimeFilters : public ZOA_Object {
public:
    ZOA_DupRuntimeFilters(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_PixmapFactory* icons,
                          uint32_t sortMode);
    ~ZOA_DupRuntimeFilters() override;

    // The classifier's categories into the tree (total: the classified space). 1, 0 when the
    // categories cannot be read (the tree is left as it was).
    int UpdateView(QTreeWidget* tree, ZOA_DupClassifier* classifier, uint64_t total, uint32_t mode);
    // Forgets the rows (the tree owns them). 1.
    int Clear();

    // The default row icon of a classification mode.
    static const char* ModeIcon(uint32_t mode);

private:
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_PixmapFactory* m_icons;
    uint32_t m_maxShown = ZOA_DUP_RUNTIME_CATEGORIES;
    uint32_t m_sortMode;
    std::unordered_map<std::string, QTreeWidgetItem*> m_rows; // by category name
};
