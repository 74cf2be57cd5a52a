/*
 * Fills a tree with one row per classifier category, largest space first. The rows are built
 * detached while the categories are being read, then sorted and added to the tree in one call.
 */
#include "dialogs/CategoryRows.h"

#include "classifier/ZOA_DupClassifier.h"
#include "zoa/text/ZOA_Format.h"

#include <QTreeWidget>

#include <algorithm>

namespace norv {

int FillCategoryTree(QTreeWidget* tree, ZOA_DupClassifier* classifier) {
    tree->clear();
    const uint64_t total = classifier->GetTotalSpace();
    QList<QTreeWidgetItem*> rows;
    classifier->ReadCategories([&](ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, uint32_t) {
        for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b) {
            const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b);
            for (auto* i = bucket ? bucket->GetHead() : nullptr; i; i = i->GetNext()) {
                tagZOA_CLS_CATEGORY* c = i->GetData();
                auto* row = new QTreeWidgetItem;
                row->setText(1, QString::fromUtf8(c->name ? c->name : ""));
                row->setText(2, QString::number(c->fileCount));
                char size[ZOA_MAX_NAME] = {};
                ZOA_FormatSize(c->space, size, sizeof size);
                row->setText(3, QString::fromUtf8(size));
                // A total of 0 would mean a division by zero, so the text is fixed then; 50 of 200
                // bytes gives "25.00 %".
                row->setText(4, total
                                    ? QString::number(double(c->space) * 100.0 / double(total), 'f', 2) + " %"
                                    : QString("0.00 %"));
                // The sort below needs the raw byte count, because column 3 shows only formatted
                // text.
                row->setData(3, Qt::UserRole, QVariant::fromValue(qulonglong(c->space)));
                row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(c)));
                rows.append(row);
            }
        }
        return 1;
    });
    // The sort is stable, so categories of equal size keep the order in which the buckets were
    // walked.
    std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->data(3, Qt::UserRole).toULongLong() > b->data(3, Qt::UserRole).toULongLong();
    });
    tree->addTopLevelItems(rows);
    return tree->topLevelItemCount();
}

} // namespace norv
