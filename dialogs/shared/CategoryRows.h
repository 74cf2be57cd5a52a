// The category panel's pieces shared by the results window and the desktop's main window: the
// mode selector's entries, the row icons, and the tree of a finished classification with a drawn
// share bar per category. The two windows differ only in the sizes and icons of a panel style.
#pragma once

#include <QTreeWidgetItem>

#include <cstdint>

class QComboBox;
class QFrame;
class QImage;
class QPainter;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class QWidget;
struct tagZOA_CLS_CATEGORY;
class ZOA_DupClassifier;
class ZOA_PixmapFactory;
class ZOA_StatusLabelEx;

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

// The sizes of the bar above the category tree.
struct CategoryBarSizes {
    int height;         // the bar: 24 in the results window, 27 in the main one
    int comboHeight;    // the mode selector, 200 wide: 22 and 25
    int statusHeight;   // the status, 220 wide: 20 and 23
    int lineHeight;     // the two sunken lines: 18 and 21
    int progressWidth;  // the progress bar: 120 and 102
    int progressHeight; // 18 and 21
};
inline constexpr CategoryBarSizes kResultsCategoryBar{24, 22, 20, 18, 120, 18};
inline constexpr CategoryBarSizes kMainCategoryBar{27, 25, 23, 21, 102, 21};

struct CategoryBar {
    QFrame* panel;
    QComboBox* mode;
    ZOA_StatusLabelEx* status;
    QProgressBar* progress;
    QToolButton* clear;
};
// The bar on parent, left to right: the filled mode selector, a sunken line, the "File Categories"
// status, a sunken line, the idle progress bar and the disabled "Clear File Filter" button. The
// caller connects the selector and the button.
CategoryBar BuildCategoryBar(QWidget* parent, const CategoryPanelStyle& style, const CategoryBarSizes& sizes);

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
