// The frame of the multi-report summary writers (CSV, text, HTML, XML, Excel, PDF): one document
// over many stored duplicate reports, written in this order by the report worker or loader on its
// own thread:
//
//   writer.Init(...)              // or Start: opens the output and writes its head
//   writer.AddReportIndex(&hdrs)  // the overview: a summary, the hosts and the reports table
//   writer.AddReport(report)      // per report, in list order: its summary, its 25 largest sets
//                                 // and the category charts that the chart flags ask for
//   writer.Close()                // or SaveReport / Finish: only now does the file appear
//
// The overview rests on ZOA_DupStats over the headers, hosts sorted by duplicate space. Chart flags
// (one bit per chart, table in the .cpp) each run one classification of the report on the
// classifier's thread; the writer waits for it, looking at the caller's stop event at least every
// 100 ms. A classification that fails, is stopped or finds nothing leaves its chart out.
//
// Files. Nothing appears at the target before the end call: the line formats write a temporary
// file beside it, the workbook and the PDF document wait in memory or in their own temporary
// files. A writer destroyed before its end call, one whose step failed, and one whose caller's stop
// event is set when the end call comes leave no file and an existing target as it was; the end
// call then reports failure.
//
// Each writer gives its output in its own class; this class holds what they share. Not
// thread-safe: one writer, one thread.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>
#include <vector>

class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportInfo;
class ZOA_DupSet;
class ZOA_DupStats;
class ZOA_DupStatsHost;
class ZOA_VirtualEvent;
class ZUM_Config;

// Measures of the value lists: bytes of the categories' duplicates, or their number of files.
inline constexpr uint32_t ZOA_SUMMARY_MEASURE_FILES = 1;
inline constexpr uint32_t ZOA_SUMMARY_MEASURE_SPACE = 3;
// The title of the overview and the sets a report lists.
inline constexpr const char* ZOA_SUMMARY_TITLE = "Norvale Summary Report";
inline constexpr uint32_t ZOA_SUMMARY_SET_COUNT = 25;

class ZOA_DupReportSummary : public ZOA_Object {
public:
    using Clock = uint64_t (*)();

    // One row of a category table by the pie-table rule: a category of more than 1 % of the
    // total, or the last row "Others (N)" that sums the N smaller ones.
    struct PieRow {
        std::string name;
        uint64_t value = 0;
        double share = 0;
    };

    // The four pointers are kept, not owned; the stop event may be null. Flags all ones and 30
    // days until the start call sets them.
    ZOA_DupReportSummary(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                         ZOA_VirtualEvent* stopEvent);
    ~ZOA_DupReportSummary() override;
    ZOA_DupReportSummary(const ZOA_DupReportSummary&) = delete;
    ZOA_DupReportSummary& operator=(const ZOA_DupReportSummary&) = delete;

    // The start and end calls of every format, for a caller that picks the writer by format id:
    // Init(file, title, flags, days) and Close() of the file writers, Init(title, flags, days) and
    // SaveReport(file) of the PDF writer.
    virtual int Start(const char* file, const char* title, uint32_t flags, uint32_t days) = 0;
    virtual int Finish(const char* file) = 0;

    // The overview of the headers (every host and every header, in list order). 1, or 0 when the
    // statistics or a block fail.
    int AddReportIndex(ZOA_List<ZOA_DupReportInfo*>* reports);
    // The part of one fully loaded report. 0 when its summary, its set list or (Excel) its sheet
    // fail; a chart that fails is only left out.
    int AddReport(ZOA_DupReport* report);

    uint32_t GetChartFlags() const { return m_chartFlags; }
    uint32_t GetHistoryDays() const { return m_historyDays; }
    // The clock of the classifications ("now" for ages and the history span); null (the default)
    // is the system clock.
    void SetClock(Clock clock) { m_clock = clock; }

    // The pie-table rule over a value list (empty list: no rows).
    static std::vector<PieRow> BuildPieRows(const ZOA_List<uint64_t>* list);
    // Points of a history chart: files (measure 1) or megabytes (measure 3), each with its
    // category name; their smallest (from 10,000,000 down), largest, average and sum. 0 for an
    // empty list.
    static int BuildHistoryList(uint32_t measure, const ZOA_List<uint64_t>* list, ZOA_List<double>* values,
                                double* minimum, double* maximum, double* average, double* total);
    // "%.0f Files", "%.2f MB" or "%.2f", in the C locale. 1.
    static int FormatHistoryValue(uint32_t measure, double value, char* buffer, size_t capacity);

protected:
    // The class name that begins the messages.
    virtual const char* GetClassName() const = 0;
    // Whether the overview's "Duplicates" and "Disk Space" are plain numbers (CSV, XML) or count
    // and size texts.
    virtual bool PlainSummaryNumbers() const { return false; }
    // The blocks of the overview after its summary object is made: summary, hosts, reports.
    virtual int AddIndex(ZOA_ConfigObj* summary, ZOA_DupStats* stats, ZOA_List<ZOA_DupReportInfo*>* reports);
    // Called first for each report, with its title (the workbook adds the report's sheet here).
    virtual int BeginReport(ZOA_DupReport* report, const char* title);
    virtual int AddSummary(const char* title, ZOA_ConfigObj* object) = 0;
    virtual int AddHosts(const char* title, ZOA_DupStats* stats) = 0;
    virtual int AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) = 0;
    virtual int AddDupSetList(ZOA_DupReport* report, uint32_t count) = 0;
    virtual int AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) = 0;
    // History charts draw only in the PDF; the other formats take them as done.
    virtual int AddLineChart(const char* title, uint32_t measure, uint32_t days, ZOA_List<uint64_t>* list);

    // Classifies every file of the report by mode into the list as (value, category name): space
    // or files by measure, sorted by the category sort (-1 unsorted: the history modes, which come
    // ordered by age), zero values kept when keepZero. 1 with the list (maybe empty); 0 when the
    // classification failed or was stopped.
    int ClassifyDupFiles(ZOA_DupReport* report, uint32_t mode, uint32_t days, uint32_t measure, int sort,
                         int keepZero, ZOA_List<uint64_t>* list);

    void SetChartFlags(uint32_t flags) { m_chartFlags = flags; }
    void SetHistoryDays(uint32_t days) { m_historyDays = days; }
    // 1 when the caller's stop event is set.
    int IsStopRequested() const;
    uint64_t Now() const;

    ZUM_Config* GetConfig() const { return m_config; }
    ZOA_DupConfigUser* GetUserConfig() const { return m_userConfig; }
    int GetAdvancedOption(const char* name) const;
    // The product's name by product type, its display name and its web and page addresses.
    const char* GetProductName() const;
    const char* GetProductDisplayName() const;
    const char* GetProductUrl() const;
    const char* GetProductPageUrl() const;

    // Pieces of the blocks that every format writes alike.
    // "Date Time" of the host's newest report, or "NA".
    static std::string LastReportText(const ZOA_DupStatsHost* host);
    // The host's share of all duplicate space in percent; 0 when either is 0.
    static double HostShare(const ZOA_DupStatsHost* host, const ZOA_DupStats* stats);
    // "[Top ]N Duplicate File Set[s]" for a report of sets sets listing at most count;
    // alwaysPlural writes "Sets" even for one.
    static std::string SetListTitle(uint32_t sets, uint32_t count, bool alwaysPlural);
    // The first min(sets, count) sets in list order with the full path of each one's original (or
    // first) file.
    struct SetRow {
        const ZOA_DupSet* set;
        std::string path;
    };
    static std::vector<SetRow> ChooseSets(const ZOA_DupReport* report, uint32_t count);
    // The text cut to chars characters by ZOA_BuildShortName.
    static std::string ShortName(const char* text, size_t chars);
    // "Disk Space" for measure 3, "File Count" otherwise.
    static const char* MeasureName(uint32_t measure);
    // A count or size text as the readable formats write it.
    static std::string CountText(uint64_t count);
    static std::string SizeText(uint64_t bytes);
    // "%.2f" in the C locale.
    static std::string ShareText(double share);

private:
    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_VirtualEvent* m_stopEvent;
    uint32_t m_chartFlags = 0xFFFFFFFFu;
    uint32_t m_historyDays = 30;
    Clock m_clock = nullptr;
};
