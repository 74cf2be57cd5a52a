#include "dialogs/reports/ZOA_DupReportsView.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// The column of the input paths; the title is the last column.
constexpr int kInputsColumn = 5;
// No column but the inputs grows past these for one long text.
constexpr int kMostWidth = 220;
constexpr int kMostTitle = 240;

} // namespace

void ZOA_DupReportsView::KeepFirstWidths() {
    m_firstWidths.clear();
    for (int i = 0; i < columnCount(); ++i)
        m_firstWidths.append(header()->sectionSize(i));
}

void ZOA_DupReportsView::FitColumns() {
    const int last = columnCount() - 1;
    if (last <= kInputsColumn || m_firstWidths.size() != columnCount()) return;
    // Date and time never go below their first widths; the texts of the others may be shorter.
    const auto wanted = [this](int column) {
        const int least = column <= 2 || column == kInputsColumn ? m_firstWidths[column] : 0;
        return std::max({least, sizeHintForColumn(column), header()->sectionSizeHint(column)});
    };
    int used = 0;
    for (int i = 0; i < last; ++i) {
        if (i == kInputsColumn) continue;
        header()->resizeSection(i, i == 0 ? m_firstWidths[0] : std::min(wanted(i), kMostWidth));
        used += header()->sectionSize(i);
    }
    const int room = viewport()->width() - used - std::min(wanted(last), kMostTitle);
    header()->resizeSection(kInputsColumn,
                            std::max(m_firstWidths[kInputsColumn], std::min(wanted(kInputsColumn), room)));
}

void ZOA_DupReportsView::resizeEvent(QResizeEvent* event) {
    norv::MenuTree::resizeEvent(event);
    FitColumns();
}
