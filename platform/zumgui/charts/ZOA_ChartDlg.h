// The chart window of a classification: one tab per chart added (disk space, number of files),
// each a pie of the largest categories with a legend of names, values and shares. AddChart copies
// what it needs from the category table, so the table may go away before the window is shown.
//
//   ZOA_ChartDlg charts(parent, config);
//   charts.AddChart(title, nullptr, date, time, host, title, table, "File Extension", 0, "Duplicate Disk
//   Space"); charts.FillDialog(); charts.exec();
#pragma once

#include "zoa/core/ZOA_NameHashTable.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zumgui/charts/ChartModel.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTabWidget;
class ZUM_Config;

class ZOA_ChartDlg : public QDialog {
public:
    // standalone 1: a window of its own with minimise and maximise buttons.
    ZOA_ChartDlg(QWidget* parent, ZUM_Config* config, int standalone = 0);

    // Adds one chart of the table; kind 0 charts the categories' space, 1 their file counts.
    // subTitle (may be null) replaces the line under the title. Nonzero on success.
    int AddChart(const char* title, const char* subTitle, const char* date, const char* time,
                 const char* host, const char* name, ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table,
                 const char* description, uint32_t kind, const char* valueTitle);
    // Builds the tabs of the charts added; 0 when there is none.
    int FillDialog();

    int GetChartCount() const { return static_cast<int>(m_charts.size()); }
    const norv::ChartModel* GetChart(int index) const;
    QTabWidget* GetTabs() const { return m_tabs; }
    // Writes the chart of the current tab as a PNG picture (through a temporary file); 1 when written.
    int SaveImage(const QString& path);

protected:
    int AddChartModel(const char* title, const char* subTitle, const char* date, const char* time,
                      const char* host, const char* name, ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table,
                      const char* description, uint32_t kind, const char* valueTitle, bool bars,
                      bool showValues);

private:
    void AskSaveImage();

    ZUM_Config* m_config;
    std::vector<norv::ChartModel> m_charts;
    std::vector<std::string> m_tabNames;
    QTabWidget* m_tabs;
    QPushButton* m_save;
};
