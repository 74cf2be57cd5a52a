/*
 * Each flow runs its work under a modal progress dialog, reads the worker's status once that
 * dialog returns, and only then opens the viewing window. The category charts classify once and
 * feed the same category table to a disk-space chart and a file-count chart; the slides let a
 * report worker fill a list of charts for several modes. The two treat an early close differently:
 * the charts stop the classifier and show the partial result, the slides stop the worker and show
 * nothing. Classifier, worker and chart list are locals that outlive the modal window reading from
 * them.
 */
#include "dialogs/shared/ChartFlows.h"

#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/shared/ReportFileSearch.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportWorker.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zumgui/charts/ZOA_BarsChartDlg.h"
#include "zumgui/charts/ZOA_ChartDlg.h"
#include "zumgui/charts/ZOA_SlidesSelectDlg.h"
#include "zumgui/charts/ZOA_SlidesView.h"
#include "zumgui/progress/ZOA_FilterProgressDlg.h"
#include "zumgui/progress/ZOA_LoaderProgressDlg.h"
#include "zumgui/text/GuiMessage.h"

#include <string>

namespace norv {

namespace {

// The year rows of the charts menu carry the consecutive ids 117 to 119, so a range test covers
// all three.
bool ChartYearMode(uint32_t mode) {
    return mode >= ZOA_CLS_MODE_CREATION_YEAR && mode <= ZOA_CLS_MODE_ACCESS_YEAR;
}

} // namespace

int ShowCategoryCharts(const ChartContext& context, uint32_t mode, int filteredOnly) {
    ZOA_DupClassifier classifier(context.config, context.user, context.params, nullptr);
    ZOA_DupReport* report = context.report;
    if (!report || report->GetDupFiles() == 0) {
        ShowInfo(context.parent, "No data to display.");
        return 0;
    }
    // Owner names have to be in the report before it is classified by user. A report that already
    // shows users skips the lookup, and a failed lookup ends the flow before any classification
    // starts.
    if (mode == ZOA_CLS_MODE_USER && !report->GetShowUsers() &&
        !LoadReportOwners({context.parent, nullptr, context.config, context.user, context.params, nullptr},
                          report, context.owner))
        return 0;
    const bool bars = ZUM_GetClsModeChartType(mode) == ZOA_CLS_CHART_BARS;
    if (bars) {
        classifier.SetBuildShortNames(1);
        classifier.SetPreBuildCategories(1);
        if (ChartYearMode(mode)) {
            // One bar for each of the last sixteen years, empty years included.
            ZOA_DATE today{};
            ZOA_GetCurrentDate(&today);
            // Both ends count: in 2024 the range is 2009 to 2024, which makes sixteen bars.
            classifier.SetMinYear(today.year - 15);
            classifier.SetMaxYear(today.year);
        }
    }
    if (!classifier.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::ChartsMenuTriggered: Cannot init classifier");
        return 0;
    }
    // Classification may still be running when this returns; the progress dialog below waits for
    // it, and the status afterwards tells whether it finished.
    if (!classifier.Classify(report, mode, filteredOnly, nullptr)) return 0;
    {
        ZOA_FilterProgressDlg progress(context.parent, &classifier);
        progress.exec();
    }
    // Closed early: the charts show what was classified so far.
    if (classifier.GetProcessStatus() == ZOA_STATUS_RUNNING) classifier.StopProcess();

    const char* description = ZUM_GetClsModeDescription(mode);
    const std::string space = std::string("Duplicate Disk Space Per ") + description;
    const std::string files = std::string("Number of Duplicates Per ") + description;
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table = classifier.GetCatHash();
    if (bars) {
        ZOA_BarsChartDlg window(context.parent, context.config);
        // Both charts must be added before the window opens; if the first fails the second is not
        // tried and nothing is shown.
        if (!window.AddChart(space.c_str(), nullptr, report->GetDate(), report->GetTime(),
                             report->GetHostName(), space.c_str(), table, description, ZOA_CHART_KIND_SPACE,
                             "Duplicate Disk Space", 1) ||
            !window.AddChart(files.c_str(), nullptr, report->GetDate(), report->GetTime(),
                             report->GetHostName(), files.c_str(), table, description, ZOA_CHART_KIND_FILES,
                             "Number Of Duplicate Files", 1))
            return 0;
        window.FillDialog();
        window.exec();
        return 1;
    }
    ZOA_ChartDlg window(context.parent, context.config);
    if (!window.AddChart(space.c_str(), nullptr, report->GetDate(), report->GetTime(), report->GetHostName(),
                         space.c_str(), table, description, ZOA_CHART_KIND_SPACE, "Duplicate Disk Space") ||
        !window.AddChart(files.c_str(), nullptr, report->GetDate(), report->GetTime(), report->GetHostName(),
                         files.c_str(), table, description, ZOA_CHART_KIND_FILES,
                         "Number Of Duplicate Files"))
        return 0;
    window.FillDialog();
    window.exec();
    return 1;
}

int ShowReportSlides(const ChartContext& context, const char* statusText) {
    ZOA_List<uint32_t> modes;
    for (uint32_t mode : kSlideModes)
        if (!modes.AddItemToTail(mode)) return 0;
    // Declared before the worker, so the worker is destroyed first and the list it was given still
    // exists at that moment.
    ZOA_ChartList charts;
    ZOA_SlidesSelectDlg select(context.parent);
    select.FillDialog(&modes, 0);
    // The list that offered the modes is also the one that receives the user's choice and goes on
    // to the worker.
    if (select.exec() != QDialog::Accepted || !select.GetReportData(&modes)) return 0;

    ZOA_DupReportWorker worker(context.config, context.user, context.params, context.manager);
    worker.SetStatusString("%s", statusText);
    if (!worker.BuildChartList(context.report, &modes, &charts)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::ViewSlides: Cannot build chart list", context.owner);
        return 0;
    }
    ZOA_LoaderProgressDlg progress(context.parent, &worker);
    if (!progress.StartProcess()) {
        worker.StopAll();
        return 0;
    }
    progress.exec();
    const uint32_t status = worker.GetProcessStatus();
    // Still running after the dialog has returned means it was closed early. The worker is stopped
    // before this function leaves, because it and the chart list are locals.
    if (status == ZOA_STATUS_RUNNING) {
        worker.StopAll();
        ShowInfo(context.parent, "Operation Canceled");
        return 0;
    }
    if (status != ZOA_STATUS_COMPLETED) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::ViewSlides: Cannot build chart list (ERR:%" PRIu32 ")",
                   context.owner, worker.GetStatusCode());
        return 0;
    }
    ZOA_SlidesView slides(context.parent, context.config, &charts);
    if (!slides.Fill()) return 0;
    slides.exec();
    return 1;
}

} // namespace norv
