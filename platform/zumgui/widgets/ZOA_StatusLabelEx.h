// The caption of the main window's category panel: a status picture and a one-line text drawn on
// a soft gradient, in the look of a status kind (0 plain, 1 success, 2 and 4 busy, 3 information,
// 5 error). While m_active is set the picture carries a turning ring.
//
// m_margin and m_active are read at every paint, so a caller may set them directly and
// update() the label.
#pragma once

#include <QFrame>

#include <cstdint>

class QTimer;

class ZOA_StatusLabelEx : public QFrame {
public:
    explicit ZOA_StatusLabelEx(QWidget* parent);

    // Shows text (UTF-8) in the look of kind. 1.
    int SetStatusString(uint32_t kind, const char* text);
    void SetBoldFont(int bold) {
        m_bold = bold ? 1 : 0;
        update();
    }

    uint32_t GetStatusKind() const { return m_kind; }
    QString GetStatusText() const { return m_text; }
    int GetBoldFont() const { return m_bold; }

    // Left inset of the picture in pixels.
    int m_margin = 4;
    // 1 while the work the label tells of runs.
    int m_active = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The ring turns only while the label is on screen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer;
    QString m_text;
    uint32_t m_kind = 0;
    int m_bold = 0;
    int m_angle = 0;
};
