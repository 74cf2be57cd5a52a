// The message console: the program's reported lines (time, level, source, text), refreshed while
// it is open, with Clear, Copy and a switch that stops it from opening by itself on new errors.
// It is a window of its own (not modal), so that the search goes on while it is open.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QTimer;
class QTreeWidget;

namespace norv {
class ReportedMessages;
}

class ZUM_MessageConsole : public QDialog {
public:
    // suppressAutoOpen: the flag behind the switch (may be null: no switch).
    ZUM_MessageConsole(QWidget* parent, norv::ReportedMessages* messages, int* suppressAutoOpen);

    // Appends the lines reported since the last refresh. 1.
    int UpdateView();
    // The shown lines as tab-separated text.
    QString GetText() const;

    QTreeWidget* GetView() const { return m_view; }
    QCheckBox* GetAutoOpenSwitch() const { return m_autoOpen; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    norv::ReportedMessages* m_messages;
    int* m_suppress;
    QTreeWidget* m_view;
    QCheckBox* m_autoOpen;
    QTimer* m_timer;
    uint64_t m_shown = 0;
};
