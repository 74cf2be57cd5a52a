// The analyses of a report view over a real report store: hosts, inputs and labels, owners read
// from the report files, the selected totals and chart data, and the stored form a client reads.
#include "ViewTestStore.h"

#include "views/ZOA_DupReportHost.h"
#include "views/ZOA_DupReportInput.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <cstdio>
#include <functional>

namespace norv::test {
namespace {

using Pairs = std::vector<std::pair<std::string, uint64_t>>;

// alpha: IN1 twice (daily, then weekly), IN2 once; beta: IN1 once. Owners: ana and bob.
const std::vector<AnalysisReport> kReports = {
    {"alpha", "IN1", "daily", 1, {{1000, 3, "ana"}}},
    {"alpha", "IN1", "weekly", 2, {{1000, 2, "ana"}, {100, 2, "bob"}}},
    {"alpha", "IN2", "daily", 3, {{50, 2, "bob"}}},
    {"beta", "IN1", "daily", 4, {{4000, 2, "bob"}}},
};

TEST(ReportView, HostsGroupTheirInputsAndTheViewCountsInputsAndLabels) {
    ViewStore store(kReports);
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS));

    ASSERT_EQ(view->GetHostCount(), 2u);
    ZOA_DupReportHost* alpha = nullptr;
    ASSERT_TRUE(view->GetHosts()->GetItem("alpha", &alpha));
    // Host ids count from 0 in the order in which hosts first appear, and alpha has the first
    // report.
    EXPECT_EQ(alpha->HostId, 0u);
    ASSERT_EQ(alpha->InputList.Count(), 2u);
    ZOA_DupReportInput* in1 = nullptr;
    // This entry belongs to alpha alone; beta has an IN1 of its own, which is not counted here.
    ASSERT_TRUE(alpha->InputList.GetItem("IN1", &in1));
    EXPECT_EQ(in1->InputId, 0u);
    EXPECT_EQ(in1->Reports.Count(), 2u) << "both reports of IN1, in analysis order";
    ZOA_DupReportInput* in2 = nullptr;
    ASSERT_TRUE(alpha->InputList.GetItem("IN2", &in2));
    EXPECT_EQ(in2->InputId, 1u);

    // Input records span hosts; labels count their reports.
    tagZOA_DUP_INPUT_INFO* input = nullptr;
    // The view keeps one record per signature whatever the host: two reports from alpha and one
    // from beta make 3.
    ASSERT_TRUE(view->GetInputs()->GetItem("IN1", &input));
    EXPECT_EQ(input->Reports, 3u);
    tagZOA_DUP_LABEL_INFO* daily = nullptr;
    tagZOA_DUP_LABEL_INFO* weekly = nullptr;
    ASSERT_TRUE(view->GetLabels()->GetItem("daily", &daily));
    ASSERT_TRUE(view->GetLabels()->GetItem("weekly", &weekly));
    // The first, third and fourth rows of kReports are daily.
    EXPECT_EQ(daily->Reports, 3u);
    EXPECT_EQ(weekly->Reports, 1u);
}

TEST(ReportView, SelectedTotalsTakeEachInputsLastReportUnderTheSelection) {
    ViewStore store(kReports);
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS));
    ZOA_List<uint64_t> values;
    uint64_t sum = 0;

    // The valid column is 1 in the rows where two hosts have a value above 0, and 0 in the rows
    // where only one has.
    struct Case {
        const char* what;
        std::function<void(ZOA_DupReportView*)> select;
        Pairs files;
        int valid;
    };
    // Values are duplicates, one less than the files of each group. IN1's weekly report has groups
    // of 2 and 2 files, giving 1 + 1, and IN2 adds 1, so alpha starts at 3.
    const std::vector<Case> cases = {
        // alpha: IN1's last report (weekly: 1 + 1 duplicates) and IN2 (1); beta: 1.
        {"all selected", [](ZOA_DupReportView*) {}, {{"alpha", 3}, {"beta", 1}}, 1},
        // IN1's last report is weekly: deselecting weekly drops it, it does not fall back to daily.
        {"weekly off",
         [](ZOA_DupReportView* v) {
             tagZOA_DUP_LABEL_INFO* l = nullptr;
             v->GetLabels()->GetItem("weekly", &l);
             l->Selected = 0;
         },
         {{"alpha", 1}, {"beta", 1}},
         1},
        // A deselected input counts nowhere; a host left with nothing gets a 0 value, no category.
        {"IN1 off",
         [](ZOA_DupReportView* v) {
             tagZOA_DUP_INPUT_INFO* i = nullptr;
             v->GetInputs()->GetItem("IN1", &i);
             // The record is shared by both hosts, so this takes IN1 away from alpha and beta
             // alike. Alpha keeps the 1 from IN2, while beta had nothing else.
             i->Selected = 0;
         },
         {{"alpha", 1}, {"beta", 0}},
         0},
        {"beta off",
         [](ZOA_DupReportView* v) {
             ZOA_DupReportHost* h = nullptr;
             v->GetHosts()->GetItem("beta", &h);
             // A deselected host disappears from the values, unlike a selected host without any
             // counted input, which stays with 0.
             h->Selected = 0;
         },
         {{"alpha", 3}},
         0},
    };
    for (const Case& c : cases) {
        // The same view is analysed again for every case. This must rebuild the records with
        // everything selected; records that survived would carry the previous case's selection
        // over.
        ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS)) << "fresh selection";
        c.select(view.get());
        // Kind 2 asks for the number of duplicates. The list still holds the previous case's
        // values, so the call has to replace them, not add to them.
        ASSERT_TRUE(view->BuildChartDataHosts(2, &values, &sum));
        EXPECT_EQ(Values(values), c.files) << c.what;
        EXPECT_EQ(view->IsHostsReportValid(), c.valid) << c.what;
    }
}

TEST(ReportView, UsersAreCountedFromEachInputsFirstOwnerListAndSelectedFromItsLast) {
    // bob owns files only in IN1's second report: the users analysis (first lists) never makes him
    // an entry, so his files there count in no selected total.
    ViewStore store({{"alpha", "IN1", "daily", 1, {{1000, 3, "ana"}}},
                     {"alpha", "IN1", "daily", 2, {{1000, 2, "ana"}, {100, 2, "bob"}}},
                     {"beta", "IN2", "daily", 3, {{10, 4, "ana"}}}});
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_USERS));
    // Only ana is in the first owner list of IN1 and in that of IN2.
    ASSERT_EQ(view->GetUserCount(), 1u);
    ZOA_DupReportUser* ana = nullptr;
    ASSERT_TRUE(view->GetUsers()->GetItem("ana", &ana));
    // Owner totals count all copies, not only the duplicates: 3 files in IN1's first report and 4
    // in IN2's.
    EXPECT_EQ(ana->TotalFiles, 3u + 4u);
    EXPECT_EQ(ana->TotalSpace, 3000u + 40u);

    ZOA_List<uint64_t> values;
    uint64_t sum = 0;
    ASSERT_TRUE(view->BuildChartDataUsers(2, &values, &sum));
    // The chart takes IN1's last report instead, where ana has 2 files, plus the 4 of IN2.
    EXPECT_EQ(Values(values), (Pairs{{"ana", 2u + 4u}}));
    ASSERT_TRUE(view->BuildChartDataUsers(0, &values, &sum));
    // Kind 0 is disk space: 2 * 1000 + 4 * 10 bytes.
    EXPECT_EQ(Values(values), (Pairs{{"ana", 2000u + 40u}}));
    // A single user is not enough for a valid report, just as a single host with a value is not.
    EXPECT_EQ(view->IsUsersReportValid(), 0);
}

TEST(ReportView, AReportFileThatIsGoneFailsTheUsersAnalysis) {
    ViewStore store(kReports);
    auto view = store.View();
    char path[4096] = {};
    // The third report is the only one of alpha's IN2, so the analysis has no other file from
    // which to read that input's owners.
    store.manager->BuildReportFileName(store.ids[2], path, sizeof path);
    // Only the file goes. The view took its report headers from the index earlier and still lists
    // the report.
    ASSERT_EQ(std::remove(path), 0);
    ReportCapture capture;
    EXPECT_EQ(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_USERS), 0);
    EXPECT_TRUE(capture.Contains("ZOA_DupReportInput::LoadUsersLocal: cannot load report file - " +
                                 std::string(path)));
}

TEST(ReportView, InvalidAnalysisTypeLeavesTheViewAsItWas) {
    ViewStore store(kReports);
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS));
    ReportCapture capture;
    EXPECT_EQ(view->AnalyzeReports(nullptr, 3), 0);
    EXPECT_TRUE(capture.Contains("ZOA_DupReportView::AnalyzeReports: Invalid reports analysis type - 3", 5));
    // The hosts of the earlier analysis are still there, so the type has to be checked before any
    // old records are cleared.
    EXPECT_EQ(view->GetHostCount(), 2u);
}

TEST(ReportView, EmptyNamesAreNeverFoundSoTheyCountNowhere) {
    // Two reports with an empty host name give two hosts; an empty label gets a record of its own
    // that selects nothing.
    ViewStore store({{"", "IN1", "daily", 1, {{1000, 2, "ana"}}},
                     {"", "IN1", "daily", 2, {{1000, 2, "ana"}}},
                     {"gamma", "IN3", "", 3, {{1000, 2, "ana"}}}});
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS));
    // Looking up an empty name finds nothing, so the second report makes another host instead of
    // joining the first: two unnamed hosts and gamma.
    EXPECT_EQ(view->GetHostCount(), 3u);
    // One record for "daily" and one for the empty label.
    EXPECT_EQ(view->GetLabels()->Count(), 2u);
    ZOA_List<uint64_t> values;
    uint64_t sum = 0;
    view->BuildChartDataHosts(2, &values, &sum);
    // Each unnamed host keeps the 1 duplicate of its own report. Gamma's only report has the empty
    // label, which no lookup finds, so it never counts as selected and the value is 0.
    EXPECT_EQ(Values(values), (Pairs{{"", 1}, {"", 1}, {"gamma", 0}}));
}

TEST(ReportViewEntries, InputsKeepSignaturesApartByCaseAndRefuseAnEmptyOne) {
    ZOA_DupReportHost host("alpha");
    // The headers are filled by hand and given straight to the host, so neither a store nor a view
    // takes part. The third keeps its empty signature.
    ZOA_DupReportInfo upper, lower, empty;
    upper.SetInputSignature("ABC");
    upper.SetReportId(1);
    lower.SetInputSignature("abc");
    lower.SetReportId(2);
    EXPECT_TRUE(host.AnalyzeReport(&upper));
    EXPECT_TRUE(host.AnalyzeReport(&lower));
    EXPECT_EQ(host.InputList.Count(), 2u);

    ReportCapture capture;
    EXPECT_EQ(host.AnalyzeReport(&empty), 0);
    EXPECT_TRUE(capture.Contains("ZOA_DupReportHost::AnalyzeReport: Cannot set report input name", 5));
    // The input is added to the list before its name is set, so the failed call still raises the
    // count from 2 to 3.
    EXPECT_EQ(host.InputList.Count(), 3u) << "the unnamed input stays";

    ZOA_DupReportInput* input = nullptr;
    ASSERT_TRUE(host.InputList.GetItem("ABC", &input));
    // Drops the message of the refused header, so that the next check sees only what LoadUsers
    // reports.
    capture.Clear();
    // The mode is refused although the other arguments are null too; the message names the mode,
    // not them.
    EXPECT_EQ(input->LoadUsers(nullptr, nullptr, 2), 0);
    EXPECT_TRUE(capture.Contains("ZOA_DupReportInput::LoadUsers: invalid reports mode - 2", 5));
}

TEST(ReportViewEntries, StoredFormsKeepMissingKeysAndReadOddNames) {
    ZOA_DupReportUser user("ana");
    // 77 serves as a mark: the stored object below has no key for this field, so the value must
    // survive the read.
    user.SelectedSpace = 77;
    ZOA_ConfigObj partial("u");
    partial.AddField("TotalFiles", uint32_t(5));
    EXPECT_TRUE(user.Deserialize(&partial));
    EXPECT_EQ(user.TotalFiles, 5u);
    EXPECT_EQ(user.SelectedSpace, 77u) << "a missing key leaves the field";

    // An input with no reports writes both children empty and reads back empty.
    ZOA_DupReportInput input("SIG", "/data", "title");
    ZOA_ConfigObj stored("i");
    ASSERT_TRUE(input.Serialize(&stored));
    ZOA_ConfigObj* reports = nullptr;
    ZOA_ConfigObj* users = nullptr;
    // Both pointers lead to children inside the stored object, so what is added through them is
    // seen by the Deserialize call below.
    ASSERT_TRUE(stored.GetField("Reports", &reports));
    ASSERT_TRUE(stored.GetField("Users", &users));
    EXPECT_EQ(reports->GetFieldCount() + users->GetFieldCount(), 0u);
    // An owner list under a name that is no number gets report id 0.
    users->AddConfigObj("not-a-number");
    // Built with empty strings, so the signature checked below can only come from the stored form.
    ZOA_DupReportInput read("", "", "");
    ASSERT_TRUE(read.Deserialize(&stored));
    EXPECT_STREQ(read.InputSignature, "SIG");
    ZOA_UserList* list = nullptr;
    ASSERT_TRUE(read.Users.GetHeadItem(&list));
    // The odd name is not an error: the list is kept, with 0 as its id.
    EXPECT_EQ(list->GetReportId(), 0u);
}

TEST(ReportView, TheStoredFormCarriesFiguresSelectionsAndChartsToAViewWithoutStore) {
    std::vector<AnalysisReport> reports = kReports;
    // The fifth report gives beta's IN1 a second daily report. It has 3 files, so 2 duplicates
    // against 1 in the fourth.
    reports.push_back({"beta", "IN1", "daily", 5, {{4000, 3, "bob"}}});
    ViewStore store(reports);
    auto view = store.View();
    view->SetViewId(7);
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_USERS));
    ASSERT_TRUE(view->BuildHistoryCharts(nullptr));
    tagZOA_DUP_LABEL_INFO* weekly = nullptr;
    view->GetLabels()->GetItem("weekly", &weekly);
    // Changed after the analysis, so the copy can only know of it if the selection is part of the
    // stored form.
    weekly->Selected = 0;

    ZOA_ConfigObj object("ViewObj");
    ASSERT_TRUE(view->Serialize(&object));
    // The object goes through its binary encoding and back, so the copy shares no memory with the
    // original view.
    std::vector<uint8_t> wire;
    ASSERT_TRUE(object.Serialize(wire));
    ZOA_ConfigObj received("");
    ASSERT_TRUE(received.Deserialize(wire.data(), wire.size()));

    // Without a report manager, the copy has only the received object to take its figures from.
    ZOA_DupReportView copy(nullptr, 0);
    ASSERT_TRUE(copy.Deserialize(&received));
    EXPECT_EQ(copy.GetViewId(), 7u);
    EXPECT_EQ(copy.GetReports()->Count(), 5u);
    EXPECT_EQ(copy.GetHostCount(), 2u);
    EXPECT_EQ(copy.GetUserCount(), view->GetUserCount());
    // Of the two labels, daily is still selected and weekly is not.
    EXPECT_EQ(copy.GetSelectedLabelCount(), 1u);
    ZOA_List<uint64_t> before, after;
    uint64_t sum = 0;
    // Kind 0 compares disk space and kind 2 numbers of files, each for hosts and for users.
    for (uint32_t kind : {0u, 2u}) {
        view->BuildChartDataHosts(kind, &before, &sum);
        copy.BuildChartDataHosts(kind, &after, &sum);
        EXPECT_EQ(Values(after), Values(before)) << "hosts, kind " << kind;
        view->BuildChartDataUsers(kind, &before, &sum);
        copy.BuildChartDataUsers(kind, &after, &sum);
        EXPECT_EQ(Values(after), Values(before)) << "users, kind " << kind;
    }
    // beta's IN1 daily is the one history of two reports; its series reads the copy's own headers.
    ASSERT_EQ(copy.GetHistoryCharts()->Count(), 1u);
    ZOA_List<double> series;
    double low = 0, high = 0, average = 0;
    char title[260];
    ASSERT_TRUE(
        copy.BuildChartDataHistory(ZOA_NO_ID, 1, &series, &low, &high, &average, title, sizeof title));
    EXPECT_STREQ(title, "Number of Duplicates History - BETA - daily");
    EXPECT_EQ(series.Count(), 2u);
    // Beta's two reports have 2 and 3 files, hence 1 and 2 duplicates, with a mean of 1.5.
    EXPECT_EQ(low, 1.0);
    EXPECT_EQ(high, 2.0);
    EXPECT_EQ(average, 1.5);
}

TEST(ReportView, ChartLabelsAndPercentages) {
    // Labels are built from the arguments alone, so a view without a store or reports will do.
    ZOA_DupReportView view(nullptr, 0);
    char label[260];
    const std::string longName(60, 'n');
    // Kinds 0 and 2 use the value, 1 and 3 the percentage, and 4 neither, which is why its row
    // passes 9 for both. 1536 bytes are 1536 / 1024 = 1.50 KB, and only a count of exactly 1 takes
    // the singular.
    struct Case {
        uint32_t kind;
        uint64_t value;
        double percent;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, 1536, 0, "1.50 KB - alpha"},
        {1, 0, 12.345, "12.35 % of Disk Space - alpha"},
        {2, 1, 0, "1 Duplicate - alpha"},
        {2, 0, 0, "0 Duplicates - alpha"},
        {2, 1234, 0, "1,234 Duplicates - alpha"},
        {3, 0, 50, "50.00 % of Duplicates - alpha"},
        {4, 9, 9, "alpha"},
    };
    for (const Case& c : cases) {
        view.BuildChartLabel("alpha", c.kind, c.value, c.percent, label, sizeof label);
        EXPECT_EQ(std::string(label), c.expected) << "kind " << c.kind;
    }
    view.BuildChartLabel(longName.c_str(), 4, 0, 0, label, sizeof label);
    // The 60-character name has to be shortened, although the buffer of 260 would hold it whole.
    EXPECT_LE(std::string(label).size(), 42u);

    // With nothing selected the sum is 0 and every share 0 percent.
    ViewStore store(kReports);
    auto full = store.View();
    ASSERT_TRUE(full->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS));
    // With every label off, no report counts, while both hosts remain selected.
    for (ZOA_ListItem<tagZOA_DUP_LABEL_INFO*>& item : *full->GetLabels())
        item.GetData()->Selected = 0;
    ZOA_List<double> shares;
    ASSERT_TRUE(full->BuildChartData(0, 2, &shares));
    ASSERT_EQ(shares.Count(), 2u);
    // A division of 0 by the sum of 0 would give NaN, which is unequal to 0.0 and would fail here.
    // Each host must still be listed, with a share of 0.
    for (const ZOA_ListItem<double>& item : shares)
        EXPECT_EQ(item.GetData(), 0.0) << item.GetName();
    // The first argument picks the analysis: 0 gave one share per host above, and 5 is refused.
    EXPECT_EQ(full->BuildChartData(5, 0, &shares), 0);
}

} // namespace
} // namespace norv::test
