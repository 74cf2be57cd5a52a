/*
 * Turns a list of report headers into host, user, input and label entries or history charts, then
 * into selected totals, console lists and chart series. AnalyzeReports clears earlier results and
 * builds entries from m_reports; the users analysis then walks the inputs of the hosts just built,
 * so the host list has to come first. The totals and chart data are computed from these entries on
 * each call, so they follow the current Selected fields. When a build step fails, what it already
 * put on the lists stays there until the next clear.
 */
#include "views/ZOA_DupReportView.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/ZOA_CatList.h"

#include <cinttypes>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

// Item name of an entry: none for an empty text, so that it is never found by name.
const char* viewItemName(const char* text) {
    return text && *text ? text : nullptr;
}

// Counts one more report for the entry of the list named by text, or adds an entry (filled by
// fill, selected, counting one report); 0 (reported) when it cannot be added.
template <class T, class Fill>
int viewCountOrAdd(ZOA_List<T*>* list, const char* text, const char* failure, Fill fill) {
    // A blank text skips the lookup and gets a new record each time: two reports without a label
    // give two records with Reports 1, while two sharing one label give a single record with
    // Reports 2.
    const char* name = viewItemName(text);
    T* record = nullptr;
    if (name && list->GetItem(name, &record) && record) {
        ++record->Reports;
        return 1;
    }
    // The braces zero the whole record, so fields that fill does not set stay 0 or empty.
    record = new (std::nothrow) T{};
    uint32_t id = ZOA_NO_ID;
    // The list has not taken the record when adding fails, so it is freed here; fill runs only for
    // a record that is on the list.
    if (!record || !list->AddItemToTail(record, name, &id)) {
        delete record;
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", failure);
        return 0;
    }
    fill(record);
    record->Reports = 1;
    record->Selected = 1;
    record->Id = id;
    return 1;
}

// For the entries derived from ZOA_Object. Each element leaves the list before it is destroyed, so
// the list never holds a dangling pointer; the loop ends when there is no head left.
template <class T> void destroyAll(ZOA_List<T*>* list) {
    T* element = nullptr;
    while (list->GetHeadItem(&element)) {
        list->DeleteHeadItem();
        ZOA_Destroy(element);
    }
}

// Same scheme for the plain input and label records, which are created with new and have no
// ZOA_Object base.
template <class T> void deleteAll(ZOA_List<T*>* list) {
    T* element = nullptr;
    while (list->GetHeadItem(&element)) {
        list->DeleteHeadItem();
        delete element;
    }
}

} // namespace

ZOA_DupReportView::ZOA_DupReportView(ZOA_DupReportManager* manager, uint32_t reportsMode)
    : m_manager(manager), m_reportsMode(reportsMode) {
    m_valid = 1;
}

ZOA_DupReportView::~ZOA_DupReportView() {
    // Frees everything the view owns; m_manager is only borrowed and is left alone.
    ClearAll();
}

// With a null out this is a mere existence test. On failure *out is not touched; on success the
// header still belongs to the view.
int ZOA_DupReportView::GetReport(uint32_t reportId, ZOA_DupReportInfo** out) {
    ZOA_DupReportInfo* info = nullptr;
    if (!m_reports.GetItem(reportId, &info)) return 0;
    if (out) *out = info;
    return 1;
}

// Counts records, not reports: a selected input with five reports adds 1. Records without a
// signature are counted too, as the list is walked and not searched by name.
uint32_t ZOA_DupReportView::GetSelectedInputCount() {
    uint32_t count = 0;
    for (ZOA_ListItem<tagZOA_DUP_INPUT_INFO*>& item : m_inputs)
        if (item.GetData()->Selected) ++count;
    return count;
}

uint32_t ZOA_DupReportView::GetSelectedLabelCount() {
    uint32_t count = 0;
    for (ZOA_ListItem<tagZOA_DUP_LABEL_INFO*>& item : m_labels)
        if (item.GetData()->Selected) ++count;
    return count;
}

int ZOA_DupReportView::ClearAll() {
    destroyAll(&m_reports);
    return ClearState();
}

// Keeps m_reports, so another analysis can run over the same headers. The id counters go back to 0
// because the entries take their ids from the lists.
int ZOA_DupReportView::ClearState() {
    destroyAll(&m_hosts);
    destroyAll(&m_users);
    deleteAll(&m_inputs);
    deleteAll(&m_labels);
    m_hosts.SetNextItemId(0);
    m_users.SetNextItemId(0);
    m_inputs.SetNextItemId(0);
    m_labels.SetNextItemId(0);
    return ClearHistoryCharts();
}

int ZOA_DupReportView::ClearHistoryCharts() {
    destroyAll(&m_charts);
    m_charts.SetNextItemId(0);
    return 1;
}

// ---- Analyses ----

int ZOA_DupReportView::AnalyzeReports(ZOA_SqlManager* sql, uint32_t type) {
    // An unknown type is rejected before anything is cleared, so earlier results survive it. The
    // hosts analysis does not use sql.
    switch (type) {
    case ZOA_VIEW_ANALYZE_HOSTS:
        return AnalyzeHosts();
    case ZOA_VIEW_ANALYZE_USERS:
        return AnalyzeUsers(sql);
    case ZOA_VIEW_ANALYZE_HISTORY:
        return AnalyzeHistory(sql);
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportView::AnalyzeReports: Invalid reports analysis type - %" PRIu32, type);
        return 0;
    }
}

int ZOA_DupReportView::AnalyzeHosts() {
    ClearState();
    return BuildUniqueHostList();
}

int ZOA_DupReportView::AnalyzeUsers(ZOA_SqlManager* sql) {
    ClearState();
    // The user list is gathered from the inputs of m_hosts, so it can only be built once the host
    // list succeeded.
    return BuildUniqueHostList() && BuildUniqueUserList(sql) ? 1 : 0;
}

int ZOA_DupReportView::AnalyzeHistory(ZOA_SqlManager* sql) {
    ClearState();
    // The charts need only the headers. The host list is still built because it also creates the
    // input and label records, and SelectHistoryCharts looks up all three by name.
    return BuildHistoryCharts(sql) && BuildUniqueHostList() ? 1 : 0;
}

// One pass over the headers: each report is folded into the host of its name, then counted in its
// input and label records. Five reports, three from one host and two from another, all with the
// same label, give two hosts and one label record with Reports 5.
int ZOA_DupReportView::BuildUniqueHostList() {
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : m_reports) {
        ZOA_DupReportInfo* info = item.GetData();
        ZOA_DupReportHost* host = nullptr;
        const char* name = viewItemName(info->GetHostName());
        // A report without a host name never matches an earlier host and gets an entry of its own.
        if (!name || !m_hosts.GetItem(name, &host) || !host) {
            host = new (std::nothrow) ZOA_DupReportHost(info->GetHostName());
            uint32_t id = ZOA_NO_ID;
            if (!ZOA_IsCreated(host) || !m_hosts.AddItemToTail(host, name, &id)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create SQL report host object");
                ZOA_Destroy(host);
                return 0;
            }
            host->HostId = id;
        }
        // The host is on the list by now, so a failure here does not destroy it; the view frees it
        // with its other entries.
        if (!host->AnalyzeReport(info) || !AddInput(info) || !AddLabel(info)) return 0;
    }
    return 1;
}

int ZOA_DupReportView::AddInput(ZOA_DupReportInfo* info) {
    // The lambda runs only for the first report with a signature. Later ones just raise Reports,
    // so the description shown is that of the first report, even if later ones differ.
    return viewCountOrAdd(&m_inputs, info->GetInputSignature(),
                          "ZOA_DupReportView::AddInput: Cannot create input info structure",
                          [info](tagZOA_DUP_INPUT_INFO* record) {
                              norv::CopyText(record->Signature, info->GetInputSignature());
                              norv::CopyText(record->Description, info->GetInputDescription());
                          });
}

int ZOA_DupReportView::AddLabel(ZOA_DupReportInfo* info) {
    return viewCountOrAdd(
        &m_labels, info->GetLabel(), "ZOA_DupReportView::AddLabel: Cannot create Label info structure",
        [info](tagZOA_DUP_LABEL_INFO* record) { norv::CopyText(record->Value, info->GetLabel()); });
}

// Merges owners across all hosts and inputs by user name: an owner with 10 files on one host and 5
// on another ends with TotalFiles 15. The Selected fields play no part here.
int ZOA_DupReportView::BuildUniqueUserList(ZOA_SqlManager* sql) {
    for (ZOA_ListItem<ZOA_DupReportHost*>& hostItem : m_hosts) {
        for (ZOA_ListItem<ZOA_DupReportInput*>& inputItem : hostItem.GetData()->InputList) {
            ZOA_DupReportInput* input = inputItem.GetData();
            if (!input->LoadUsers(m_manager, sql, m_reportsMode)) return 0;
            // The owners of an input are those of its first report with an owner list.
            ZOA_UserList* owners = nullptr;
            // An input without an owner list is passed over and is no failure.
            if (!input->Users.GetHeadItem(&owners) || !owners) continue;
            for (ZOA_ListItem<ZOA_UserInfo*>& ownerItem : *owners) {
                const ZOA_UserInfo* owner = ownerItem.GetData();
                // Owners without files get no entry, so they do not show up in the user list.
                if (owner->GetTotalFiles() == 0) continue;
                const char* name = viewItemName(owner->GetUserName());
                ZOA_DupReportUser* user = nullptr;
                if (!name || !m_users.GetItem(name, &user) || !user) {
                    user = new (std::nothrow) ZOA_DupReportUser(owner->GetUserName());
                    uint32_t id = ZOA_NO_ID;
                    if (!ZOA_IsCreated(user) || !m_users.AddItemToTail(user, name, &id)) {
                        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create SQL report user object");
                        ZOA_Destroy(user);
                        return 0;
                    }
                    user->UserId = id;
                }
                user->TotalFiles += owner->GetTotalFiles();
                user->TotalSpace += owner->GetTotalSpace();
            }
        }
    }
    return 1;
}

// Offers each report to the charts in list order, and the first whose ProcessReport accepts it
// keeps it. If none does, a chart is made from the report's own command, host, input and label.
int ZOA_DupReportView::BuildHistoryCharts(ZOA_SqlManager* sql) {
    ClearHistoryCharts();
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : m_reports) {
        ZOA_DupReportInfo* info = item.GetData();
        bool taken = false;
        for (ZOA_ListItem<ZOA_DupHistoryChart*>& chart : m_charts)
            if (chart.GetData()->ProcessReport(info)) {
                taken = true;
                break;
            }
        if (taken) continue;
        auto* chart = new (std::nothrow)
            ZOA_DupHistoryChart(info->GetCommandName(), info->GetHostName(), info->GetInputSignature(),
                                info->GetInputDescription(), info->GetLabel());
        uint32_t id = ZOA_NO_ID;
        if (!ZOA_IsCreated(chart) || !m_charts.AddItemToTail(chart, &id)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::BuildHistoryCharts: Cannot create ZOA_DupHistoryChart");
            ZOA_Destroy(chart);
            return 0;
        }
        chart->SetChartId(id);
        // The new chart was built from this very report, so a refusal is an error. The chart is
        // already on the list and stays owned by the view.
        if (!chart->ProcessReport(info)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::BuildHistoryCharts: cannot process report");
            return 0;
        }
    }
    // A history needs two points at least.
    for (ZOA_ListItem<ZOA_DupHistoryChart*>* item = m_charts.GetHead(); item;) {
        // The next item is fetched first because DeleteListItem removes the current one. Pruning
        // has to wait until all reports are assigned, since each chart starts with a single
        // report.
        ZOA_ListItem<ZOA_DupHistoryChart*>* next = item->GetNext();
        ZOA_DupHistoryChart* chart = item->GetData();
        if (chart->GetReports()->Count() < 2) {
            m_charts.DeleteListItem(item);
            ZOA_Destroy(chart);
        }
        item = next;
    }
    // Init comes last, when the report lists are complete and only the charts that stay are left.
    for (ZOA_ListItem<ZOA_DupHistoryChart*>& chart : m_charts)
        chart.GetData()->Init(sql);
    return 1;
}

uint32_t ZOA_DupReportView::SelectHistoryCharts() {
    uint32_t count = 0;
    for (ZOA_ListItem<ZOA_DupHistoryChart*>& item : m_charts) {
        ZOA_DupHistoryChart* chart = item.GetData();
        // Cleared first, so a chart whose host, label or input was deselected since the last call
        // drops out.
        chart->SetSelected(0);
        ZOA_DupReportHost* host = nullptr;
        tagZOA_DUP_LABEL_INFO* label = nullptr;
        tagZOA_DUP_INPUT_INFO* input = nullptr;
        const char* hostName = viewItemName(chart->GetHostName());
        const char* labelName = viewItemName(chart->GetReportLabel());
        const char* inputName = viewItemName(chart->GetInputSignature());
        // Stricter than InputCounts: all three names must be non-empty and their records found and
        // selected. A chart without a label is therefore never selected here.
        if (hostName && m_hosts.GetItem(hostName, &host) && host && host->Selected && labelName &&
            m_labels.GetItem(labelName, &label) && label && label->Selected && inputName &&
            m_inputs.GetItem(inputName, &input) && input && input->Selected) {
            chart->SetSelected(1);
            ++count;
        }
    }
    return count;
}

// ---- Selected totals ----

bool ZOA_DupReportView::InputCounts(const ZOA_DupReportInput* input) const {
    const char* name = viewItemName(input->InputSignature);
    tagZOA_DUP_INPUT_INFO* record = nullptr;
    // Only a record that is found and deselected excludes the input; an empty signature or a
    // missing record lets it count.
    return !(name && m_inputs.GetItem(name, &record) && record && !record->Selected);
}

bool ZOA_DupReportView::LabelSelected(const char* label) const {
    const char* name = viewItemName(label);
    tagZOA_DUP_LABEL_INFO* record = nullptr;
    // The opposite default to InputCounts: an empty or unknown label gives false, so reports
    // without a label add nothing to the selected totals.
    return name && m_labels.GetItem(name, &record) && record && record->Selected;
}

void ZOA_DupReportView::HostTotals(ZOA_DupReportHost* host, uint32_t* files, uint64_t* space) const {
    *files = 0;
    *space = 0;
    // The host's own Selected field is not looked at; callers test it first.
    for (ZOA_ListItem<ZOA_DupReportInput*>& item : host->InputList) {
        const ZOA_DupReportInput* input = item.GetData();
        if (!InputCounts(input)) continue;
        // An input's figures are those of its last report.
        ZOA_DupReportInfo* last = nullptr;
        // Label and figures both come from the last report. Reports with 10, 12 and 8 duplicate
        // files add 8, not 30, and if the last one's label is deselected the input adds nothing,
        // whatever the earlier labels are.
        if (!input->Reports.GetTailItem(&last) || !last || !LabelSelected(last->GetLabel())) continue;
        *files += last->GetDupFiles();
        *space += last->GetDiskSpace();
    }
}

int ZOA_DupReportView::BuildHostList(ZOA_CatList* list) {
    for (ZOA_ListItem<ZOA_DupReportHost*>& item : m_hosts) {
        ZOA_DupReportHost* host = item.GetData();
        if (!host->Selected) continue;
        uint32_t files = 0;
        uint64_t space = 0;
        HostTotals(host, &files, &space);
        // Hosts with no duplicate files or no duplicate space are left out without failing; only a
        // refused category ends the build.
        if (files && space && !list->AddCategory(host->DisplayName, files, space)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::BuildHostList: Cannot add host category");
            return 0;
        }
    }
    return 1;
}

// Fills the selected figures of the entries BuildUniqueUserList made and adds no entries. It must
// run again after any change of selection, so its callers invoke it before they read the figures.
void ZOA_DupReportView::ComputeUserSelection() {
    // Zeroed first, as the loops below add up and a second call would otherwise double the
    // figures.
    for (ZOA_ListItem<ZOA_DupReportUser*>& item : m_users) {
        item.GetData()->SelectedFiles = 0;
        item.GetData()->SelectedSpace = 0;
    }
    for (ZOA_ListItem<ZOA_DupReportHost*>& hostItem : m_hosts) {
        if (!hostItem.GetData()->Selected) continue;
        for (ZOA_ListItem<ZOA_DupReportInput*>& inputItem : hostItem.GetData()->InputList) {
            ZOA_DupReportInput* input = inputItem.GetData();
            if (!InputCounts(input)) continue;
            // The selected totals count an input's last owner list.
            ZOA_UserList* owners = nullptr;
            ZOA_DupReportInfo* header = nullptr;
            // An owner list knows its report only by id, so the header is looked up among the
            // input's reports to test its label. If it is not found, the list is skipped.
            if (!input->Users.GetTailItem(&owners) || !owners ||
                !input->Reports.GetItem(owners->GetReportId(), &header) || !header ||
                !LabelSelected(header->GetLabel()))
                continue;
            for (ZOA_ListItem<ZOA_UserInfo*>& ownerItem : *owners) {
                const ZOA_UserInfo* owner = ownerItem.GetData();
                const char* name = viewItemName(owner->GetUserName());
                ZOA_DupReportUser* user = nullptr;
                // Deselected users keep the zeros set above.
                if (!name || !m_users.GetItem(name, &user) || !user || !user->Selected) continue;
                user->SelectedFiles += owner->GetTotalFiles();
                user->SelectedSpace += owner->GetTotalSpace();
            }
        }
    }
}

int ZOA_DupReportView::BuildUserList(ZOA_CatList* list) {
    ComputeUserSelection();
    for (ZOA_ListItem<ZOA_DupReportUser*>& item : m_users) {
        const ZOA_DupReportUser* user = item.GetData();
        // SelectedFiles and SelectedSpace must both be non-zero, as for hosts in BuildHostList.
        if (!user->Selected || !user->SelectedFiles || !user->SelectedSpace) continue;
        if (!list->AddCategory(user->DisplayName, user->SelectedFiles, user->SelectedSpace)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::BuildUserList: Cannot add user category");
            return 0;
        }
    }
    return 1;
}

int ZOA_DupReportView::ShowHosts() {
    ZOA_CatList list;
    if (!BuildHostList(&list)) return 0;
    return list.Show();
}

int ZOA_DupReportView::ShowUsers() {
    ZOA_CatList list;
    if (!BuildUserList(&list)) return 0;
    return list.Show();
}

// Applies the same filter as ShowHosts: with three selected hosts of which only one has
// duplicates, the result is 0. A failed build gives 0 as well.
int ZOA_DupReportView::IsHostsReportValid() {
    ZOA_CatList list;
    return BuildHostList(&list) && list.Count() >= 2 ? 1 : 0;
}

int ZOA_DupReportView::IsUsersReportValid() {
    ZOA_CatList list;
    return BuildUserList(&list) && list.Count() >= 2 ? 1 : 0;
}

// ---- Chart data ----

int ZOA_DupReportView::BuildChartDataHosts(uint32_t kind, ZOA_List<uint64_t>* out, uint64_t* sum) {
    out->Clear();
    uint64_t total = 0;
    for (ZOA_ListItem<ZOA_DupReportHost*>& item : m_hosts) {
        ZOA_DupReportHost* host = item.GetData();
        // Unlike BuildHostList, a selected host without duplicates stays in the series with the
        // value 0.
        if (!host->Selected) continue;
        uint32_t files = 0;
        uint64_t space = 0;
        HostTotals(host, &files, &space);
        // Kinds 0 and 1 measure disk space, all others duplicate files; the choice has to agree
        // with the wording in BuildChartLabel.
        const uint64_t value = kind == 0 || kind == 1 ? space : files;
        // The item name carries the display name to BuildChartData, which makes the label from it.
        out->AddItemToTail(value, host->DisplayName);
        total += value;
    }
    if (sum) *sum = total;
    return 1;
}

int ZOA_DupReportView::BuildChartDataUsers(uint32_t kind, ZOA_List<uint64_t>* out, uint64_t* sum) {
    out->Clear();
    // Brings the selected figures up to date before they are read below.
    ComputeUserSelection();
    uint64_t total = 0;
    for (ZOA_ListItem<ZOA_DupReportUser*>& item : m_users) {
        const ZOA_DupReportUser* user = item.GetData();
        if (!user->Selected) continue;
        const uint64_t value = kind == 0 || kind == 1 ? user->SelectedSpace : user->SelectedFiles;
        out->AddItemToTail(value, user->DisplayName);
        total += value;
    }
    if (sum) *sum = total;
    return 1;
}

int ZOA_DupReportView::BuildChartLabel(const char* name, uint32_t kind, uint64_t value, double percent,
                                       char* label, uint32_t size) {
    char shortName[ZOA_MAX_NAME] = {};
    // Only the name is shortened, before the text is put together, so the figure in front of it
    // stays whole.
    ZOA_BuildShortName(name ? name : "", 42, shortName, sizeof shortName);
    char figure[ZOA_SHORT_TEXT] = {};
    std::string text;
    switch (kind) {
    case 0:
        text = std::string(ZOA_FormatSize(value, figure, sizeof figure)) + " - " + shortName;
        break;
    case 1:
        text =
            std::string(ZOA_FormatPercent(percent, figure, sizeof figure)) + " of Disk Space - " + shortName;
        break;
    case 2:
        // The singular is used for exactly 1; a value of 0 reads "Duplicates".
        text = std::string(ZOA_FormatCount(value, "", figure, sizeof figure)) + " Duplicate" +
               (value == 1 ? "" : "s") + " - " + shortName;
        break;
    case 3:
        text =
            std::string(ZOA_FormatPercent(percent, figure, sizeof figure)) + " of Duplicates - " + shortName;
        break;
    default:
        text = shortName;
        break;
    }
    norv::CopyText(label, size, text);
    return 1;
}

// Works in two steps because a share needs the full sum: the raw values are collected first, then
// turned into percentages. Values 300 and 100 give the sum 400 and the items 75.0 and 25.0. The
// items are percentages for every kind; kind only selects the measure and the label text.
int ZOA_DupReportView::BuildChartData(uint32_t type, uint32_t kind, ZOA_List<double>* out) {
    out->Clear();
    ZOA_List<uint64_t> values;
    uint64_t sum = 0;
    if (type == 0)
        BuildChartDataHosts(kind, &values, &sum);
    else if (type == 1)
        BuildChartDataUsers(kind, &values, &sum);
    else {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::BuildChartData: unsupported analysis type - %" PRIu32,
                   type);
        return 0;
    }
    for (ZOA_ListItem<uint64_t>& item : values) {
        const uint64_t value = item.GetData();
        // Guards the division: when all values are 0 the sum is 0 too, and each item gets 0.0.
        const double percent =
            value && sum ? static_cast<double>(value) / static_cast<double>(sum) * 100.0 : 0.0;
        char label[ZOA_MAX_NAME] = {};
        BuildChartLabel(item.GetName(), kind, value, percent, label, sizeof label);
        out->AddItemToTail(percent, label);
    }
    return 1;
}

int ZOA_DupReportView::BuildChartDataHistory(uint32_t chartId, uint32_t files, ZOA_List<double>* out,
                                             double* min, double* max, double* avg, char* title,
                                             uint32_t titleSize) {
    *min = 0;
    *max = 0;
    *avg = 0;
    // Emptied up front, so the caller has an empty title when no chart is found. The title is
    // optional, while min, max and avg are written unconditionally.
    if (title && titleSize) title[0] = 0;
    out->Clear();
    // The chart asked for when it is selected, else the first selected one.
    ZOA_DupHistoryChart* chart = nullptr;
    if (chartId == ZOA_NO_ID || !m_charts.GetItem(chartId, &chart) || !chart || !chart->IsSelected()) {
        // The lookup may have left chart pointing at one that is not selected; without this reset
        // it would be used when no selected chart exists.
        chart = nullptr;
        for (ZOA_ListItem<ZOA_DupHistoryChart*>& item : m_charts)
            if (item.GetData()->IsSelected()) {
                chart = item.GetData();
                break;
            }
    }
    if (!chart) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupWebSrv::BuildChartDataHistory: cannot find selected chart");
        return 0;
    }
    char host[ZOA_MAX_NAME] = {};
    ZOA_StrCopyToUpper(chart->GetHostName(), host, sizeof host);
    const std::string text =
        std::string(files ? "Number of Duplicates History - " : "Duplicate Disk Space History - ") + host +
        " - " + chart->GetReportLabel();
    if (title && titleSize) ZOA_BuildShortName(text.c_str(), 80, title, titleSize);
    // low starts at the largest double so that the first value replaces it; high can start at 0
    // because counts and sizes are not negative.
    double total = 0, low = std::numeric_limits<double>::max(), high = 0;
    uint32_t count = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *chart->GetReports()) {
        const ZOA_DupReportInfo* info = item.GetData();
        // Space is converted from bytes: 5242880 becomes 5.0. The files flag picks the same
        // measure here as in the title above.
        const double value = files ? static_cast<double>(info->GetDupFiles())
                                   : static_cast<double>(info->GetDiskSpace()) / (1024.0 * 1024.0);
        const std::string name = std::string(info->GetDate()) + " " + info->GetTime();
        out->AddItemToTail(value, name.c_str());
        total += value;
        if (value < low) low = value;
        if (value > high) high = value;
        ++count;
    }
    // Without reports all three results stay 0, which avoids a division by zero and keeps the
    // starting value of low from getting out. Values 2, 4 and 9 give an average of 5, a minimum of
    // 2 and a maximum of 9.
    if (count) {
        *avg = total / count;
        *min = low;
        *max = high;
    }
    return 1;
}
