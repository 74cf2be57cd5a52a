/*
 * Shows the charts of a list one at a time in a single ChartView. Fill turns the list into models
 * held in m_slides and shows the first; from then on the buttons and keys all lead to ShowSlide,
 * the one place that changes m_current. It updates the view, the position label, the window title
 * and the buttons together, so they agree on the slide shown. Fill must run before there is
 * anything to step through.
 */
#include "zumgui/charts/ZOA_SlidesView.h"

#include "zum/classify/ZOA_ChartList.h"
#include "zumgui/charts/ChartModelBuilder.h"
#include "zumgui/charts/ChartView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

ZOA_SlidesView::ZOA_SlidesView(QWidget* parent, ZUM_Config* config, ZOA_ChartList* charts)
    : QDialog(parent), m_config(config), m_charts(charts), m_view(new norv::ChartView(this)),
      m_position(new QLabel(this)), m_previous(new QPushButton("Previous", this)),
      m_next(new QPushButton("Next", this)) {
    setWindowTitle("Slides");
    setWindowIcon(QIcon(":/images/slides_16px.png"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_view, 1);
    auto* row = new QHBoxLayout;
    m_previous->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    m_next->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_next->setLayoutDirection(Qt::RightToLeft); // the arrow after the text
    // In a dialog push buttons are auto-default, so Enter could press one of these two; this turns
    // that off.
    m_previous->setAutoDefault(false);
    m_next->setAutoDefault(false);
    connect(m_previous, &QPushButton::clicked, this, &ZOA_SlidesView::PreviousSlide);
    connect(m_next, &QPushButton::clicked, this, &ZOA_SlidesView::NextSlide);
    m_position->setMinimumWidth(110);
    m_position->setAlignment(Qt::AlignCenter);
    row->addWidget(m_previous);
    row->addWidget(m_position);
    row->addWidget(m_next);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    column->addLayout(row);
    resize(900, 580);
}

// Reads m_charts, which must still exist at this point; afterwards the slides no longer depend on
// it.
int ZOA_SlidesView::Fill() {
    m_slides.clear();
    if (!m_charts) return 0;
    for (ZOA_ListItem<ZOA_ChartData*>& item : *m_charts) {
        norv::ChartModel slide;
        // A chart the builder cannot convert is left out, so slide numbers may differ from
        // positions in the list.
        if (norv::ChartModelBuilder::FromChartData(item.GetData(), &slide))
            m_slides.push_back(std::move(slide));
    }
    if (m_slides.empty()) return 0;
    return ShowSlide(0);
}

int ZOA_SlidesView::ShowSlide(int index) {
    // Must come before the clamp, whose upper bound would be -1 without slides, below its lower
    // bound of 0.
    if (m_slides.empty()) return 0;
    // Lets Next and Previous pass m_current + 1 or - 1 unchecked: with three slides, index 3
    // becomes 2 and -1 becomes 0, so stepping past an end shows the same slide again.
    m_current = std::clamp(index, 0, GetSlideCount() - 1);
    m_view->SetModel(m_slides[static_cast<size_t>(m_current)]);
    m_position->setText(QString("Slide %1 of %2").arg(m_current + 1).arg(GetSlideCount()));
    setWindowTitle(
        QString("Slides - %1").arg(QString::fromStdString(m_slides[static_cast<size_t>(m_current)].title)));
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < GetSlideCount());
    return 1;
}

// The pointer is good until the next Fill, which clears m_slides.
const norv::ChartModel* ZOA_SlidesView::GetSlide(int index) const {
    if (index < 0 || index >= GetSlideCount()) return nullptr;
    return &m_slides[static_cast<size_t>(index)];
}

void ZOA_SlidesView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        NextSlide();
        return;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
        PreviousSlide();
        return;
    case Qt::Key_Home:
        ShowSlide(0);
        return;
    case Qt::Key_End:
        // Without slides this passes -1, which ShowSlide turns away before using it.
        ShowSlide(GetSlideCount() - 1);
        return;
    default:
        // Other keys keep their usual dialog meaning, such as Escape to close.
        QDialog::keyPressEvent(event);
    }
}
