// The header bar of a side-bar pane: the view mode's icon and title, and a button whose menu
// chooses the pane's view type, which the pane hears through ViewModeChosen.
//
// View modes: 0 profiles, 1 the current profile's directories, 2 process status, 3 disk space,
// 4 disk activity, 5 system status; any other value is kept but gives no tool.
#pragma once

#include <QFrame>

#include <cstdint>

class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;

inline constexpr uint32_t ZOA_VIEW_PROFILES = 0;
inline constexpr uint32_t ZOA_VIEW_DIRECTORIES = 1;
inline constexpr uint32_t ZOA_VIEW_STATUS = 2;
inline constexpr uint32_t ZOA_VIEW_SPACE = 3;
inline constexpr uint32_t ZOA_VIEW_ACTIVITY = 4;
inline constexpr uint32_t ZOA_VIEW_SYSTEM = 5;

class ZOA_MultiViewHeader : public QFrame {
    Q_OBJECT
public:
    explicit ZOA_MultiViewHeader(QWidget* pane);

    // Icon and title of the mode ("INV View Mode" for one without a tool). 1.
    int SetViewMode(uint32_t viewMode);
    QLabel* GetTitleLabel() const { return m_title; }
    QToolButton* GetViewButton() const { return m_button; }

    // Title and icon of a view mode (the invalid ones for any other value).
    static const char* GetViewTitle(uint32_t viewMode);
    static const char* GetViewIcon(uint32_t viewMode);

signals:
    // The user chose a view type in the button's menu.
    void ViewModeChosen(uint32_t viewMode);

public slots:
    void ViewSelected(QAction* action);

private:
    QHBoxLayout* m_layout;
    QLabel* m_icon;
    QLabel* m_title;
    QToolButton* m_button;
};
