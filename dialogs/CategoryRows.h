// The category panel's pieces shared by the results window and the desktop's main window: the
// mode selector's entries, the row icons, and the tree of a finished classification with a drawn
// share bar per category. The two windows differ only in the sizes and icons of a panel style.
#pragma once

#include <QTreeWidgetItem>

#include <cstdint>

class QComboBox;
class QImage;
class QPainter;
class QTreeWidget;
struct tagZOA_CLS_CATEGORY;
class ZOA_DupClassifier;
class ZOA_PixmapFactory;

namespace norv {

struct CategoryPanelStyle {
    int barWidth;              // the share picture: 120 in the results window, 101 in the main one
    int frameWidth;            // its framed rectangle and the full bar: 118 and 99
    int textMid;               // the percentage is centred on this x: 60 and 50
    const char* extensionIcon; // the icon of mode 100
    const char* groupIcon;     // the row icon of mode 124
    int platformSort;          // 1: ZOA_SortCategories order; 0: largest space first
};
inline constexpr CategoryPanelStyle kResultsPanel{
    120, 118, 60, ":/images/filter_all_16px.png", ":/images/plugin_16px.png", 0};
inline constexpr CategoryPanelStyle kMainPanel{
    101, 99, 50, ":/images/profiles_16px.png", ":/images/user_16px.png", 1};

// The 19 modes of the selector, in its order: icon, text, and the mode id as item data.
void FillModeCombo(QComboBox* combo, const CategoryPanelStyle& style);
// The mode's icon in the selector and the row icon the tree falls back to.
const char* ClsModeIcon(uint32_t mode, const CategoryPanelStyle& style);

// Paints one category's share bar onto the painter's picture (style.barWidth x 14), which the
// caller clears first.
void PaintShareBar(QPainter* painter, uint64_t space, uint64_t total, const CategoryPanelStyle& style);

// Replaces the tree's rows with the classifier's categories (read under its lock); column 0's
// user role holds the category record, valid until the classifier clears; column 4 shows the
// share bar. Only the first 100 rows look up file-type icons. 1, or 0 when the row array cannot
// be allocated (the tree stays empty).
int FillCategoryTree(QTreeWidget* tree, ZOA_DupClassifier* classifier, uint32_t mode,
                     ZOA_PixmapFactory* icons, const CategoryPanelStyle& style);

// The category record of a row filled above, or null.
inline tagZOA_CLS_CATEGORY* CategoryOfRow(QTreeWidgetItem* row) {
    return row ? static_cast<tagZOA_CLS_CATEGORY*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

} // namespace norv
