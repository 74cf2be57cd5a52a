// The report list of the report database window: a tree whose context menu the window shows.
// Its columns follow what they show (date, time and inputs never below their first widths), the
// inputs with what the title does not need, the title with the rest.
#pragma once

#include <QContextMenuEvent>
#include <QTreeWidget>
#include <QVector>

class ZOA_DupReportsView : public QTreeWidget {
    Q_OBJECT

public:
    explicit ZOA_DupReportsView(QWidget* parent) : QTreeWidget(parent) {}

    // The section widths now are the least each column gets.
    void KeepFirstWidths();
    void FitColumns();

signals:
    // The user asked for the context menu; the window shows it before the event returns.
    void ContextMenuAsked(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVector<int> m_firstWidths;
};
