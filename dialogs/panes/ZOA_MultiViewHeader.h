// The header bar of a side-bar pane: the view mode's icon and title, and a button whose menu
// chooses the pane's view type.
#pragma once

#include <QFrame>

#include <cstdint>

class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;
class ZOA_MultiView;

class ZOA_MultiViewHeader : public QFrame {
    Q_OBJECT
public:
    explicit ZOA_MultiViewHeader(ZOA_MultiView* pane);

    // Icon and title of the mode ("INV View Mode" for one without a tool). 1.
    int SetViewMode(uint32_t viewMode);
    QLabel* GetTitleLabel() const { return m_title; }
    QToolButton* GetViewButton() const { return m_button; }

public slots:
    void ViewSelected(QAction* action);

private:
    ZOA_MultiView* m_pane;
    QHBoxLayout* m_layout;
    QLabel* m_icon;
    QLabel* m_title;
    QToolButton* m_button;
};
