// An analysis of several stored reports together. The server makes a view over a copy of the
// headers of the reports a filter selects, analyses it by host (and input and label), by file owner
// or by history, and hands the whole view, results included, to the client as a configuration
// object; the console prints the selected totals or writes them as a PDF analysis.
//
//   view.GetReports() <- copies of headers      (ZOA_DupReportIndex::CopyReports)
//   view.AnalyzeReports(sql, 0 | 1 | 2)         hosts | users | history
//   view.Serialize(obj) ... other.Deserialize(obj)
//   other.ShowHosts(); other.SaveHostsReport(config, "h.pdf");
//
// What the user selected (the Selected fields of hosts, users, input and label records and
// charts) restricts the totals. Matching is exact and case-sensitive by item name: hosts by host
// name, users by owner name, input records by signature, label records by label; an entry with an
// empty name has no item name and is never found.
//
// The view owns its headers, entries, records and charts. The report manager (may be null for a
// view that was only received) is needed only by the users analysis of reports mode 0, which
// reads each report file's owner list. Not thread-safe.
#pragma once

#include "model/ZOA_DupReportInfo.h"
#include "views/ZOA_DupHistoryChart.h"
#include "views/ZOA_DupReportHost.h"
#include "views/ZOA_DupReportUser.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_CatList;
class ZOA_ConfigObj;
class ZOA_DupReportManager;
class ZOA_PdfDocument;
class ZOA_SqlManager;
class ZUM_Config;

struct tagZOA_DUP_INPUT_INFO {
    uint32_t Id;
    uint32_t Reports;
    int Selected;
    char Signature[ZOA_MAX_NAME];
    char Description[ZOA_MAX_NAME];
};

struct tagZOA_DUP_LABEL_INFO {
    uint32_t Id;
    uint32_t Reports;
    int Selected;
    char Value[ZOA_MAX_NAME];
};

// Analysis types of AnalyzeReports.
inline constexpr uint32_t ZOA_VIEW_ANALYZE_HOSTS = 0;
inline constexpr uint32_t ZOA_VIEW_ANALYZE_USERS = 1;
inline constexpr uint32_t ZOA_VIEW_ANALYZE_HISTORY = 2;

class ZOA_DupReportView : public ZOA_Object {
public:
    ZOA_DupReportView(ZOA_DupReportManager* manager, uint32_t reportsMode);
    ~ZOA_DupReportView() override;
    ZOA_DupReportView(const ZOA_DupReportView&) = delete;
    ZOA_DupReportView& operator=(const ZOA_DupReportView&) = delete;

    uint32_t GetViewId() const { return m_viewId; }
    void SetViewId(uint32_t id) { m_viewId = id; }
    uint32_t GetReportsMode() const { return m_reportsMode; }
    void SetReportsMode(uint32_t mode) { m_reportsMode = mode; }

    ZOA_List<ZOA_DupReportInfo*>* GetReports() { return &m_reports; }
    ZOA_List<ZOA_DupReportHost*>* GetHosts() { return &m_hosts; }
    ZOA_List<ZOA_DupReportUser*>* GetUsers() { return &m_users; }
    ZOA_List<tagZOA_DUP_INPUT_INFO*>* GetInputs() { return &m_inputs; }
    ZOA_List<tagZOA_DUP_LABEL_INFO*>* GetLabels() { return &m_labels; }
    ZOA_List<ZOA_DupHistoryChart*>* GetHistoryCharts() { return &m_charts; }
    uint32_t GetHostCount() const { return m_hosts.Count(); }
    uint32_t GetUserCount() const { return m_users.Count(); }

    int GetReport(uint32_t reportId, ZOA_DupReportInfo** out);
    uint32_t GetSelectedInputCount();
    uint32_t GetSelectedLabelCount();

    // Type 0 hosts, 1 users, 2 history; every analysis starts from a clear state.
    int AnalyzeReports(ZOA_SqlManager* sql, uint32_t type);
    // Destroys the headers too.
    int ClearAll();
    // Destroys every analysis result (hosts, users, records, charts), selections included.
    int ClearState();
    int ClearHistoryCharts();
    // Selects the charts whose host, label and input records exist and are selected.
    uint32_t SelectHistoryCharts();

    // The selected totals on the console, one line per host (user) with duplicates.
    int ShowHosts();
    int ShowUsers();
    // 1 when the selected totals have two or more hosts (users).
    int IsHostsReportValid();
    int IsUsersReportValid();

    // Pie-chart data: items named by their label, with the share in percent as value.
    int BuildChartData(uint32_t type, uint32_t kind, ZOA_List<double>* out);
    int BuildChartDataHosts(uint32_t kind, ZOA_List<uint64_t>* out, uint64_t* sum);
    int BuildChartDataUsers(uint32_t kind, ZOA_List<uint64_t>* out, uint64_t* sum);
    int BuildChartLabel(const char* name, uint32_t kind, uint64_t value, double percent, char* label,
                        uint32_t size);
    // The series of one selected history chart (the first selected one when chartId names none):
    // items named "date time", duplicate files or duplicate space in MiB.
    int BuildChartDataHistory(uint32_t chartId, uint32_t files, ZOA_List<double>* out, double* min,
                              double* max, double* avg, char* title, uint32_t titleSize);
    int BuildHistoryCharts(ZOA_SqlManager* sql);

    int Serialize(ZOA_ConfigObj* object);
    // Replaces the whole content; the first failure ends it and keeps what was read.
    int Deserialize(ZOA_ConfigObj* object);

    // PDF analyses (nothing is written unless the document saves).
    int SaveHostsReport(ZUM_Config* config, const char* fileName);
    int SaveUsersReport(ZUM_Config* config, const char* fileName);
    int SaveHistoryReport(ZUM_Config* config, uint32_t chartId, const char* fileName);
    int AddHistoryLineChart(uint32_t chartId, uint32_t files, const char* unitSuffix,
                            ZOA_PdfDocument* document);

protected:
    int AnalyzeHosts();
    int AnalyzeUsers(ZOA_SqlManager* sql);
    int AnalyzeHistory(ZOA_SqlManager* sql);
    int BuildUniqueHostList();
    int BuildUniqueUserList(ZOA_SqlManager* sql);
    int AddInput(ZOA_DupReportInfo* info);
    int AddLabel(ZOA_DupReportInfo* info);
    int BuildHostList(ZOA_CatList* list);
    int BuildUserList(ZOA_CatList* list);

    int SerializeReports(ZOA_ConfigObj* object);
    int SerializeHosts(ZOA_ConfigObj* object);
    int SerializeUsers(ZOA_ConfigObj* object);
    int SerializeInputs(ZOA_ConfigObj* object);
    int SerializeLabels(ZOA_ConfigObj* object);
    int SerializeCharts(ZOA_ConfigObj* object);
    int DeserializeReports(ZOA_ConfigObj* object);
    int DeserializeHosts(ZOA_ConfigObj* object);
    int DeserializeUsers(ZOA_ConfigObj* object);
    int DeserializeInputs(ZOA_ConfigObj* object);
    int DeserializeLabels(ZOA_ConfigObj* object);
    int DeserializeCharts(ZOA_ConfigObj* object);

private:
    // An input of a selected host that takes part in the totals: no record, or a selected one.
    bool InputCounts(const ZOA_DupReportInput* input) const;
    // A label record with that label exists and is selected.
    bool LabelSelected(const char* label) const;
    // Duplicate files and space of a host's counting inputs (their last reports).
    void HostTotals(ZOA_DupReportHost* host, uint32_t* files, uint64_t* space) const;
    // SelectedFiles and SelectedSpace of every user entry.
    void ComputeUserSelection();
    // The PDF hosts or users analysis.
    int SaveCategoryReport(ZUM_Config* config, const char* fileName, bool users);

    ZOA_DupReportManager* m_manager;
    uint32_t m_reportsMode;
    uint32_t m_viewId = ZOA_NO_ID;
    ZOA_List<ZOA_DupReportInfo*> m_reports;
    ZOA_List<ZOA_DupReportHost*> m_hosts;
    ZOA_List<ZOA_DupReportUser*> m_users;
    ZOA_List<tagZOA_DUP_INPUT_INFO*> m_inputs;
    ZOA_List<tagZOA_DUP_LABEL_INFO*> m_labels;
    ZOA_List<ZOA_DupHistoryChart*> m_charts;
};
