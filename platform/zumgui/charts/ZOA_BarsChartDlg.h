// The chart window of a classification whose categories lie on a time scale (years, months,
// hours, ages): one tab per chart, a bar per category in the scale's order, empty categories
// included, with a legend of names, values and shares.
#pragma once

#include "zumgui/charts/ZOA_ChartDlg.h"

class ZOA_BarsChartDlg : public ZOA_ChartDlg {
public:
    ZOA_BarsChartDlg(QWidget* parent, ZUM_Config* config, int standalone = 0)
        : ZOA_ChartDlg(parent, config, standalone) {}

    // As ZOA_ChartDlg::AddChart; showValues 1 prints each bar's value over it.
    int AddChart(const char* title, const char* subTitle, const char* date, const char* time,
                 const char* host, const char* name, ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table,
                 const char* description, uint32_t kind, const char* valueTitle, int showValues) {
        return AddChartModel(title, subTitle, date, time, host, name, table, description, kind, valueTitle,
                             true, showValues != 0);
    }
};
