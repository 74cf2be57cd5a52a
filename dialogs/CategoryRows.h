// The category tree of a finished classification, largest space first; shared by the results
// window and the desktop's main window.
#pragma once

#include <QTreeWidgetItem>

class QTreeWidget;
struct tagZOA_CLS_CATEGORY;
class ZOA_DupClassifier;

namespace norv {

// Replaces the tree's rows with the classifier's categories (read under its lock); column 0's
// user role holds the category record, valid until the classifier clears. The rows.
int FillCategoryTree(QTreeWidget* tree, ZOA_DupClassifier* classifier);

// The category record of a row filled above, or null.
inline tagZOA_CLS_CATEGORY* CategoryOfRow(QTreeWidgetItem* row) {
    return row ? static_cast<tagZOA_CLS_CATEGORY*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

} // namespace norv
