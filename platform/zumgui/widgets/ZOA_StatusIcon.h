// The small status light of a status bar: one picture per status code (1 ready, 3 idle,
// 4 stopped short, 5 failed, any other: idle) and, while active, a turning ring around it.
#pragma once

#include <QWidget>

#include <cstdint>

class QTimer;

class ZOA_StatusIcon : public QWidget {
public:
    // size: the widget's width and height; margin: the free border around the picture.
    ZOA_StatusIcon(QWidget* parent, int size, int margin);

    // Active: the ring turns until SetActive(0). 1.
    int SetActive(int active);
    // Shows the picture of a status code. 1.
    int SetStatus(uint32_t status);

    int IsActive() const { return m_active; }
    uint32_t GetStatus() const { return m_status; }
    // The resource name of the picture of a status code.
    static const char* IconOf(uint32_t status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_size;
    int m_margin;
    int m_active = 0;
    int m_angle = 0;
    uint32_t m_status = 3;
};
