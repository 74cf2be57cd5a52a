// The chart and slide-show steps the results window and the main window share: the charts menu's
// rows, the owner-name lookup a user chart needs first, the two charts of one classification
// mode, and the slide show over several modes.
#pragma once

#include <cstdint>

class QWidget;
class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportManager;
class ZUM_Config;

namespace norv {

struct ChartsMenuRow {
    const char* text;
    const char* icon;
    uint32_t mode;
    bool separatorAfter;
};
// The charts menu, in order.
inline constexpr ChartsMenuRow kChartsMenuRows[] = {
    {"Duplicate Files Per Category ...", ":/images/plugin_16px.png", 101, false},
    {"Duplicate Files Per Extension ...", ":/images/profiles_16px.png", 100, false},
    {"Duplicate Files Per File Size ...", ":/images/size_16px.png", 102, false},
    {"Duplicate Files Per Attributes ...", ":/images/attr_16px.png", 115, false},
    {"Duplicate Files Per Top Directory ...", ":/images/folder_16px.png", 116, true},
    {"Duplicate Files Per User Name ...", ":/images/user_16px.png", 103, false},
    {"Duplicate Files Per User Domain ...", ":/images/user_16px.png", 125, false},
    {"Duplicate Files Per Group Name ...", ":/images/user_16px.png", 124, false},
    {"Duplicate Files Per Group Domain ...", ":/images/user_16px.png", 126, true},
    {"Duplicate Files Per Creation Time ...", ":/images/time_16px.png", 104, false},
    {"Duplicate Files Per Modification Time ...", ":/images/time_16px.png", 105, false},
    {"Duplicate Files Per Last Access Time ...", ":/images/time_16px.png", 106, true},
    {"Duplicate Files Per Creation Date ...", ":/images/date_16px.png", 107, false},
    {"Duplicate Files Per Modification Date ...", ":/images/date_16px.png", 108, false},
    {"Duplicate Files Per Last Access Date ...", ":/images/date_16px.png", 109, true},
    {"Duplicate Files Per Creation Year ...", ":/images/year_16px.png", 117, false},
    {"Duplicate Files Per Modification Year ...", ":/images/year_16px.png", 118, false},
    {"Duplicate Files Per Last Access Year ...", ":/images/year_16px.png", 119, true},
    {"Duplicate Files Per Creation Hour ...", ":/images/time_16px.png", 121, false},
    {"Duplicate Files Per Modification Hour ...", ":/images/time_16px.png", 122, false},
    {"Duplicate Files Per Last Access Hour ...", ":/images/time_16px.png", 123, true},
};

// The modes the slide selection offers first, in order.
inline constexpr uint32_t kSlideModes[] = {100, 101, 115, 102, 104, 105, 106,
                                           107, 108, 109, 117, 118, 119, 103};

struct ChartContext {
    QWidget* parent = nullptr;
    ZUM_Config* config = nullptr;
    ZOA_DupConfigUser* user = nullptr;
    ZOA_ConfigObj* params = nullptr;
    ZOA_DupReportManager* manager = nullptr; // the slide show's worker; may be null
    ZOA_DupReport* report = nullptr;
    const char* owner = ""; // "ZOA_DupResultsDlg", "ZOA_DupGui": the log lines' class
};

// The disk-space and file-count charts of the report in one classification mode, in a pie or a
// bars window by the mode; filteredOnly counts only the files the display filter marked.
// 1 when the window was shown.
int ShowCategoryCharts(const ChartContext& context, uint32_t mode, int filteredOnly);

// Asks which modes to show, builds their charts on a report worker and shows them as slides;
// statusText is the worker's first status line. 1 when the slides were shown.
int ShowReportSlides(const ChartContext& context, const char* statusText);

} // namespace norv
