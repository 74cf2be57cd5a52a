/*
 * Shows the classifier's categories as tree rows. UpdateView copies them inside the ReadCategories
 * callback, then sorts and draws from the copies after it returns. Rows are kept by category name
 * in m_rows, so selection and current row survive a redraw, and the tree is refilled in the new
 * order each time.
 */
#include "desktop/ZOA_DupRuntimeFilters.h"

#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/shared/CategoryRows.h"
#include "dialogs/shared/DupSetRows.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zumgui/resources/ZOA_PixmapFactory.h"

#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

// Holds its own strings, so it stays valid whatever happens to the classifier's entries after the
// read.
struct CategoryCopy {
    std::string name;
    std::string sample;
    uint32_t files;
    uint64_t space;
};

// The share bar of a category: like a set's bar, with the percentage as its text.
QImage ShareBar(uint64_t space, uint64_t total) {
    QImage image(norv::kMainPanel.barWidth, 14, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    norv::PaintShareBar(&painter, space, total, norv::kMainPanel);
    return image;
}

} // namespace

ZOA_DupRuntimeFilters::ZOA_DupRuntimeFilters(ZUM_Config* config, ZUM_ConfigUser* user,
                                             ZOA_PixmapFactory* icons, uint32_t sortMode)
    : m_config(config), m_user(user), m_icons(icons), m_sortMode(sortMode) {
    m_valid = 1;
}

ZOA_DupRuntimeFilters::~ZOA_DupRuntimeFilters() = default;

// Only forgets the pointers and deletes no item, so the caller has to empty the tree as well.
int ZOA_DupRuntimeFilters::Clear() {
    m_rows.clear();
    return 1;
}

// The icon for a category whose sample file gives none; modes not listed get the general one.
const char* ZOA_DupRuntimeFilters::ModeIcon(uint32_t mode) {
    if (mode == 101) return ":/images/plugin_16px.png";
    if (mode == 102) return ":/images/size_16px.png";
    if (mode == 103 || mode == 124) return ":/images/user_16px.png";
    if ((mode >= 104 && mode <= 106) || (mode >= 121 && mode <= 123)) return ":/images/time_16px.png";
    if (mode >= 107 && mode <= 109) return ":/images/date_16px.png";
    if (mode == 113) return ":/images/profile_16px.png";
    if (mode == 115) return ":/images/attr_16px.png";
    if (mode == 116) return ":/images/folder_16px.png";
    if (mode >= 117 && mode <= 119) return ":/images/year_16px.png";
    return ":/images/profiles_16px.png";
}

int ZOA_DupRuntimeFilters::UpdateView(QTreeWidget* tree, ZOA_DupClassifier* classifier, uint64_t total,
                                      uint32_t mode) {
    std::vector<CategoryCopy> copies;
    const int read =
        classifier->ReadCategories([&](ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, uint32_t count) {
            copies.reserve(count);
            for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b) {
                const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b);
                for (auto* i = bucket ? bucket->GetHead() : nullptr; i; i = i->GetNext()) {
                    const tagZOA_CLS_CATEGORY* c = i->GetData();
                    copies.push_back(
                        {c->name ? c->name : "", c->samplePath ? c->samplePath : "", c->fileCount, c->space});
                }
            }
            return 1;
        });
    if (!read) return 0;
    const bool byFiles = m_sortMode == ZOA_CAT_SORT_FILES;
    // Ties fall through to the next measure: sorted by files, two categories with 10 each are
    // ordered by space. The name comes last, so equal categories do not swap places between
    // redraws.
    std::stable_sort(copies.begin(), copies.end(), [byFiles](const CategoryCopy& a, const CategoryCopy& b) {
        if (byFiles && a.files != b.files) return a.files > b.files;
        if (a.space != b.space) return a.space > b.space;
        if (a.files != b.files) return a.files > b.files;
        return a.name < b.name;
    });
    // Saved now because taking items out of the tree loses both the current item and the
    // selection.
    QTreeWidgetItem* current = tree->currentItem();
    std::unordered_map<QTreeWidgetItem*, bool> selected;
    for (auto& [name, row] : m_rows)
        selected[row] = row->isSelected();
    while (tree->topLevelItemCount() > 0)
        tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    const size_t shown = std::min<size_t>(copies.size(), m_maxShown);
    std::unordered_map<std::string, QTreeWidgetItem*> rows;
    for (size_t i = 0; i < shown; ++i) {
        const CategoryCopy& c = copies[i];
        QTreeWidgetItem* row = nullptr;
        auto found = m_rows.find(c.name);
        if (found != m_rows.end()) {
            row = found->second;
            // Reused rows leave m_rows, so what remains after the loop is exactly what is no
            // longer shown.
            m_rows.erase(found);
        } else {
            row = new QTreeWidgetItem;
            QIcon icon = c.sample.empty() ? QIcon() : m_icons->GetFileIcon(c.sample.c_str());
            // Chosen when the row is created; a reused row keeps its icon and name.
            row->setIcon(0, icon.isNull() ? QIcon(ModeIcon(mode)) : icon);
            row->setText(1, QString::fromStdString(c.name));
        }
        row->setText(2, QString::number(c.files));
        char size[ZOA_MAX_NAME] = {};
        ZOA_FormatSize(c.space, size, sizeof size);
        row->setText(3, QString::fromUtf8(size));
        row->setData(4, Qt::DecorationRole, ShareBar(c.space, total));
        tree->addTopLevelItem(row);
        if (selected[row]) row->setSelected(true);
        // NoUpdate moves only the current item; the default would change the selection just
        // restored.
        if (row == current) tree->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        rows.emplace(c.name, row);
    }
    // Deleted last, so no new row can take the address of an old one and inherit its entry in
    // selected.
    for (auto& [name, row] : m_rows)
        delete row; // dropped out of the shown categories
    m_rows = std::move(rows);
    return 1;
}
