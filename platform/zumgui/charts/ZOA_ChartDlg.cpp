/*
 * Collects chart models first and turns them into tabs later. AddChart goes through AddChartModel,
 * which has ChartModelBuilder make a model from the category table and stores it with its tab
 * name. FillDialog then gives each stored model a ChartView of its own, so charts added after it
 * show up only when it is called again. SaveImage renders the view of the current tab.
 */
#include "zumgui/charts/ZOA_ChartDlg.h"

#include "zumgui/charts/ChartModelBuilder.h"
#include "zumgui/charts/ChartView.h"
#include "zumgui/text/GuiMessage.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

ZOA_ChartDlg::ZOA_ChartDlg(QWidget* parent, ZUM_Config* config, int standalone)
    : QDialog(parent), m_config(config), m_tabs(new QTabWidget(this)),
      m_save(new QPushButton("Save Image ...", this)) {
    setWindowTitle("Charts");
    if (standalone) setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_tabs, 1);
    auto* row = new QHBoxLayout;
    m_save->setIcon(QIcon(":/images/save_16px.png"));
    connect(m_save, &QPushButton::clicked, this, &ZOA_ChartDlg::AskSaveImage);
    row->addWidget(m_save);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    column->addLayout(row);
    resize(860, 560);
}

int ZOA_ChartDlg::AddChart(const char* title, const char* subTitle, const char* date, const char* time,
                           const char* host, const char* name, ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table,
                           const char* description, uint32_t kind, const char* valueTitle) {
    return AddChartModel(title, subTitle, date, time, host, name, table, description, kind, valueTitle, false,
                         true);
}

int ZOA_ChartDlg::AddChartModel(const char* title, const char* subTitle, const char* date, const char* time,
                                const char* host, const char* name,
                                ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, const char* description,
                                uint32_t kind, const char* valueTitle, bool bars, bool showValues) {
    norv::ChartModel model;
    // A table the builder turns down adds neither a model nor a tab name, so m_charts and
    // m_tabNames keep the same length and FillDialog can pair them by index.
    if (!norv::ChartModelBuilder::FromCategories(table, kind, bars, &model)) return 0;
    model.title = title ? title : "";
    model.valueTitle = valueTitle ? valueTitle : "";
    model.showValues = showValues;
    if (subTitle) {
        model.subtitle = subTitle;
    } else {
        // Where the figures come from: the report's host, date and time.
        std::string line = host && *host ? host : "";
        const std::string when =
            std::string(date ? date : "") + (time && *time ? " " : "") + (time ? time : "");
        // The bullet goes in only between a host and a non-empty date or time: host H, date D and
        // time T give "H • D T", and without a host the line is "D T".
        if (!when.empty()) line += (line.empty() ? "" : "  \u2022  ") + when;
        model.subtitle = line;
    }
    // Tested before the model is stored below, so only the first chart can name the window; the
    // description "File Extension" gives "Duplicate Files Per File Extension".
    if (m_charts.empty() && description && *description)
        setWindowTitle(QString("Duplicate Files Per %1").arg(QString::fromUtf8(description)));
    m_charts.push_back(std::move(model));
    m_tabNames.emplace_back(valueTitle && *valueTitle ? valueTitle : (name ? name : ""));
    return 1;
}

// The pointer leads into m_charts and may dangle after another chart is added, because the vector
// can reallocate.
const norv::ChartModel* ZOA_ChartDlg::GetChart(int index) const {
    if (index < 0 || index >= GetChartCount()) return nullptr;
    return &m_charts[static_cast<size_t>(index)];
}

int ZOA_ChartDlg::FillDialog() {
    if (m_charts.empty()) return 0;
    // removeTab takes a page out of the tabs but does not delete it, so that is done here. A
    // repeated call then rebuilds the tabs instead of doubling them.
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
    for (size_t i = 0; i < m_charts.size(); ++i) {
        auto* view = new norv::ChartView(m_tabs);
        view->SetModel(m_charts[i]);
        m_tabs->addTab(view, QIcon(":/images/chart_16px.png"), QString::fromStdString(m_tabNames[i]));
    }
    return 1;
}

int ZOA_ChartDlg::SaveImage(const QString& path) {
    auto* view = dynamic_cast<norv::ChartView*>(m_tabs->currentWidget());
    if (!view || path.isEmpty()) return 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    // A view narrower than 400 pixels is drawn at its size hint instead: a width of 399 gives a
    // picture of 820 by 460, a width of 400 keeps the view's own size.
    const QSize size = view->size().width() >= 400 ? view->size() : view->sizeHint();
    if (!view->Render(size).save(&file, "PNG")) {
        // Drops the temporary file, so a picture already at path stays as it was.
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}

void ZOA_ChartDlg::AskSaveImage() {
    // The file dialog asks before replacing a file; the picture goes through a temporary file.
    const QString path =
        QFileDialog::getSaveFileName(this, "Save Chart Image", QString(), "PNG Images (*.png)");
    if (path.isEmpty()) return;
    if (!SaveImage(path)) norv::ShowError(this, "Cannot write the chart image:\n\n" + path);
}
