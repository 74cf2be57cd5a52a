// A widget that shows one chart model (a tab of a chart window, the current slide).
#pragma once

#include "zumgui/charts/ChartModel.h"

#include <QImage>
#include <QWidget>

namespace norv {

class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);

    void SetModel(const ChartModel& model);
    const ChartModel& GetModel() const { return m_model; }
    // The chart drawn at the given size, as a picture of its own.
    QImage Render(const QSize& size) const;

    QSize sizeHint() const override { return QSize(820, 460); }
    QSize minimumSizeHint() const override { return QSize(520, 320); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartModel m_model;
};

} // namespace norv
