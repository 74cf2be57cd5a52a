// The slide show of a chart list: one slide per chart, a pie or bars by the chart's
// classification mode, stepped through with Previous and Next (or the arrow keys, Page Up and
// Page Down, Home and End). The slides are copied from the list by Fill; the list may go away
// afterwards.
#pragma once

#include "zumgui/charts/ChartModel.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class ZOA_ChartList;
class ZUM_Config;
namespace norv {
class ChartView;
}

class ZOA_SlidesView : public QDialog {
public:
    ZOA_SlidesView(QWidget* parent, ZUM_Config* config, ZOA_ChartList* charts);

    // Builds a slide of every chart in the list and shows the first; 0 when there is none.
    int Fill();
    // Shows slide index (clamped to the slides there are); 0 without slides.
    int ShowSlide(int index);
    void NextSlide() { ShowSlide(m_current + 1); }
    void PreviousSlide() { ShowSlide(m_current - 1); }

    int GetSlideCount() const { return static_cast<int>(m_slides.size()); }
    int GetCurrentSlide() const { return m_current; }
    const norv::ChartModel* GetSlide(int index) const;
    norv::ChartView* GetView() const { return m_view; }
    QLabel* GetPositionLabel() const { return m_position; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZUM_Config* m_config;
    ZOA_ChartList* m_charts;
    std::vector<norv::ChartModel> m_slides;
    int m_current = 0;
    norv::ChartView* m_view;
    QLabel* m_position;
    QPushButton* m_previous;
    QPushButton* m_next;
};
