// The category tree of a finished classification, largest space first; shared by the results
// window and the desktop's main window.
#pragma once

class QTreeWidget;
class ZOA_DupClassifier;

namespace norv {

// Replaces the tree's rows with the classifier's categories (read under its lock). The rows.
int FillCategoryTree(QTreeWidget* tree, ZOA_DupClassifier* classifier);

} // namespace norv
