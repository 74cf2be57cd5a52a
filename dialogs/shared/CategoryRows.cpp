/*
 * Builds the category panel's strip of controls and fills its tree from a classifier.
 * BuildCategoryBar lays out the mode combo, status, progress and clear button, and
 * FillCategoryTree turns the classifier's records into sorted rows with an icon, count, size and a
 * painted share of the total space. The style argument chooses icons, sort order and bar sizes.
 * Rows keep raw pointers to the classifier's records and not copies, so those pointers are good
 * only while the records exist.
 */
#include "dialogs/shared/CategoryRows.h"

#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/shared/DupSetRows.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zumgui/resources/ZOA_PixmapFactory.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <new>

namespace norv {

namespace {

struct ModeEntry {
    uint32_t mode;
    const char* text;
    const char* icon;
};

// Row order here is the order in the combo, where each item carries its mode as data, so a choice
// need not depend on its position. The extension icon is overridden by the style in ClsModeIcon.
constexpr ModeEntry kModes[] = {
    {ZOA_CLS_MODE_EXTENSION, "Categorize By Extension", ":/images/filter_all_16px.png"},
    {ZOA_CLS_MODE_SIZE, "Categorize By File Size", ":/images/size_16px.png"},
    {ZOA_CLS_MODE_CREATION_TIME, "Categorize By Creation Time", ":/images/time_16px.png"},
    {ZOA_CLS_MODE_MODIFICATION_TIME, "Categorize By Modification Time", ":/images/time_16px.png"},
    {ZOA_CLS_MODE_ACCESS_TIME, "Categorize By Last Access Time", ":/images/time_16px.png"},
    {ZOA_CLS_MODE_CREATION_DATE, "Categorize By Creation Date", ":/images/date_16px.png"},
    {ZOA_CLS_MODE_MODIFICATION_DATE, "Categorize By Modification Date", ":/images/date_16px.png"},
    {ZOA_CLS_MODE_ACCESS_DATE, "Categorize By Last Access Date", ":/images/date_16px.png"},
    {ZOA_CLS_MODE_CREATION_YEAR, "Categorize By Creation Year", ":/images/year_16px.png"},
    {ZOA_CLS_MODE_MODIFICATION_YEAR, "Categorize By Modification Year", ":/images/year_16px.png"},
    {ZOA_CLS_MODE_ACCESS_YEAR, "Categorize By Last Access Year", ":/images/year_16px.png"},
    {ZOA_CLS_MODE_CREATION_HOUR, "Categorize By Creation Hour", ":/images/time_16px.png"},
    {ZOA_CLS_MODE_MODIFICATION_HOUR, "Categorize By Modification Hour", ":/images/time_16px.png"},
    {ZOA_CLS_MODE_ACCESS_HOUR, "Categorize By Last Access Hour", ":/images/time_16px.png"},
    {ZOA_CLS_MODE_DIRECTORY, "Categorize By Top Directory", ":/images/folder_16px.png"},
    {ZOA_CLS_MODE_ATTRIBUTES, "Categorize By File Attributes", ":/images/attr_16px.png"},
    {ZOA_CLS_MODE_RULES, "Categorize By Custom Rules", ":/images/profile_16px.png"},
    {ZOA_CLS_MODE_USER, "Categorize By User Name", ":/images/user_16px.png"},
    {ZOA_CLS_MODE_PLUGIN, "Categorize By File Type", ":/images/plugin_16px.png"},
};

// The rows' order: largest space first, or the platform's category order.
void SortRows(std::vector<tagZOA_CLS_CATEGORY*>* rows, const CategoryPanelStyle& style) {
    if (style.platformSort) {
        ZOA_SortCategories(rows->data(), uint32_t(rows->size()), ZOA_CAT_SORT_SPACE);
        return;
    }
    // Stable, so categories of equal space keep the order in which the table was read.
    std::stable_sort(
        rows->begin(), rows->end(),
        [](const tagZOA_CLS_CATEGORY* a, const tagZOA_CLS_CATEGORY* b) { return a->space > b->space; });
}

} // namespace

void FillModeCombo(QComboBox* combo, const CategoryPanelStyle& style) {
    for (const ModeEntry& e : kModes)
        combo->addItem(QIcon(ClsModeIcon(e.mode, style)), e.text, QVariant::fromValue(qulonglong(e.mode)));
}

// The style's icons for extension and group win over the table, which has no group entry; a mode
// not found falls back to the plug-in icon.
const char* ClsModeIcon(uint32_t mode, const CategoryPanelStyle& style) {
    if (mode == ZOA_CLS_MODE_EXTENSION) return style.extensionIcon;
    if (mode == ZOA_CLS_MODE_GROUP) return style.groupIcon;
    for (const ModeEntry& e : kModes)
        if (e.mode == mode) return e.icon;
    return ":/images/plugin_16px.png";
}

namespace {

QFrame* CategoryBarLine(QWidget* parent, int height) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(height);
    return line;
}

} // namespace

CategoryBar BuildCategoryBar(QWidget* parent, const CategoryPanelStyle& style,
                             const CategoryBarSizes& sizes) {
    // The widgets are children of the panel, so Qt deletes them with it and the returned struct
    // only points at them. No signals are connected here.
    CategoryBar bar{};
    bar.panel = new QFrame(parent);
    bar.panel->setFixedHeight(sizes.height);
    auto* row = new QHBoxLayout(bar.panel);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    bar.mode = new QComboBox(bar.panel);
    bar.mode->setFixedSize(200, sizes.comboHeight);
    bar.mode->setMaxVisibleItems(20);
    FillModeCombo(bar.mode, style);
    row->addWidget(bar.mode);
    row->addSpacing(10);
    // Both lines have stretch 1 while the other widgets have none, so spare width is split evenly
    // between the two lines.
    row->addWidget(CategoryBarLine(bar.panel, sizes.lineHeight), 1);
    row->addSpacing(10);
    bar.status = new ZOA_StatusLabelEx(bar.panel);
    bar.status->setFixedSize(220, sizes.statusHeight);
    bar.status->m_margin = 11;
    bar.status->m_active = 0;
    bar.status->SetStatusString(0, "File Categories");
    row->addWidget(bar.status);
    row->addSpacing(10);
    row->addWidget(CategoryBarLine(bar.panel, sizes.lineHeight), 1);
    row->addSpacing(10);
    bar.progress = new QProgressBar(bar.panel);
    bar.progress->setFixedSize(sizes.progressWidth, sizes.progressHeight);
    bar.progress->setRange(0, 100);
    bar.progress->setValue(0);
    bar.progress->setTextVisible(true);
    bar.progress->setStyleSheet(kProgressIdleStyle);
    row->addWidget(bar.progress);
    row->addSpacing(4);
    bar.clear = new QToolButton(bar.panel);
    bar.clear->setAutoRaise(true);
    bar.clear->setIcon(QIcon(":/images/clear_16px.png"));
    bar.clear->setIconSize(QSize(16, 16));
    bar.clear->setToolTip("Clear File Filter");
    bar.clear->setEnabled(false);
    row->addWidget(bar.clear);
    row->addSpacing(3);
    return bar;
}

void PaintShareBar(QPainter* painter, uint64_t space, uint64_t total, const CategoryPanelStyle& style) {
    // The test on total avoids a division by zero. With 25 of 200 bytes the share is 0.125, the
    // text is made from 12.5, and a frame width of 100 gives a bar of 12 pixels, as the cast cuts
    // the fraction.
    const double share = space && total ? double(space) / double(total) : 0.0;
    char text[ZOA_MAX_NAME] = {};
    ZOA_FormatPercent(share * 100.0, text, sizeof text);
    DrawRowBar(painter, style.frameWidth, int(share * style.frameWidth), QString::fromUtf8(text),
               style.textMid);
}

int FillCategoryTree(QTreeWidget* tree, ZOA_DupClassifier* classifier, uint32_t mode,
                     ZOA_PixmapFactory* icons, const CategoryPanelStyle& style) {
    // Cleared first, so a failed allocation leaves an empty tree and not stale rows.
    tree->clear();
    const uint64_t total = classifier->GetTotalSpace();
    std::vector<tagZOA_CLS_CATEGORY*> records;
    // Carries a failure out of the callback, as the result of ReadCategories is not used.
    int allocated = 1;
    classifier->ReadCategories([&](ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, uint32_t) {
        // Counting first lets one reserve cover the records, so the push_back calls below, capped
        // at count, never need to grow the vector outside the try block.
        uint32_t count = 0;
        for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b)
            if (const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b)) count += bucket->Count();
        try {
            records.reserve(count);
        } catch (const std::bad_alloc&) {
            allocated = 0;
            return 0;
        }
        for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b) {
            const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b);
            for (auto* i = bucket ? bucket->GetHead() : nullptr; i && records.size() < count;
                 i = i->GetNext())
                records.push_back(i->GetData());
        }
        return 1;
    });
    if (!allocated) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc category list");
        return 0;
    }
    SortRows(&records, style);
    const QIcon modeIcon(ClsModeIcon(mode, style));
    QImage picture(style.barWidth, 14, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QList<QTreeWidgetItem*> rows;
    for (size_t i = 0; i < records.size(); ++i) {
        const tagZOA_CLS_CATEGORY* c = records[i];
        if (!c) continue;
        auto* row = new QTreeWidgetItem(QTreeWidgetItem::UserType);
        QIcon icon;
        // Looking up file icons is limited to the first 100 records after sorting; the rest, and
        // records without a sample path, show the mode's icon.
        if (c->samplePath && i < 100 && icons) icon = icons->GetFileIcon(c->samplePath);
        row->setIcon(0, icon.isNull() ? modeIcon : icon);
        row->setText(1, QString::fromUtf8(c->name ? c->name : ""));
        row->setText(2, QString::number(c->fileCount));
        char size[ZOA_MAX_NAME] = {};
        ZOA_FormatSize(c->space, size, sizeof size);
        row->setText(3, QString::fromUtf8(size));
        // Source mode makes the transparent fill replace the old pixels; under SourceOver it would
        // change nothing and the previous row's bar would show through.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(picture.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        PaintShareBar(&painter, c->space, total, style);
        // The row needs its own pixels, because the next pass paints over the same picture.
        row->setData(4, Qt::DecorationRole, picture.copy());
        // Column 0 holds the record's address, which ties the row to its category; the cast drops
        // const because the variant stores a plain void pointer.
        row->setData(0, Qt::UserRole,
                     QVariant::fromValue(static_cast<void*>(const_cast<tagZOA_CLS_CATEGORY*>(c))));
        rows.append(row);
    }
    painter.end();
    // Rows go in with one call, after which the tree owns them.
    tree->addTopLevelItems(rows);
    return 1;
}

} // namespace norv
