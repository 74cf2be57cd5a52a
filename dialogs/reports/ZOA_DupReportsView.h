// The report list of the report database window: a tree whose context menu the window shows.
// Its columns follow what they show (date, time and inputs never below their first widths), the
// inputs with what the title does not need, the title with the rest.
#pragma once

#include "zumgui/widgets/MenuTree.h"

#include <QVector>

class ZOA_DupReportsView : public norv::MenuTree {
    Q_OBJECT

public:
    explicit ZOA_DupReportsView(QWidget* parent) : norv::MenuTree(parent) {}

    // The section widths now are the least each column gets.
    void KeepFirstWidths();
    void FitColumns();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVector<int> m_firstWidths;
};
