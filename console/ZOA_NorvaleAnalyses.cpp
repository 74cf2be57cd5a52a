// The console's analyses across the reports a server keeps: duplicates per host and per file owner,
// printed as a table and, on request, written as a PDF analysis.
#include "console/ZOA_Norvale.h"
#include "views/RemoteReportView.h"
#include "views/ZOA_DupReportView.h"

#include <cinttypes>
#include <cstdio>

int ZOA_Norvale::ServerAnalyzeHosts() {
    return ServerAnalyze(ZOA_VIEW_ANALYZE_HOSTS);
}

int ZOA_Norvale::ServerAnalyzeUsers() {
    return ServerAnalyze(ZOA_VIEW_ANALYZE_USERS);
}

int ZOA_Norvale::ServerAnalyze(uint32_t mode) {
    const bool hosts = mode == ZOA_VIEW_ANALYZE_HOSTS;
    char pdf[ZOA_MAX_PATH] = {};
    m_options.GetField("save_pdf_report", pdf, sizeof pdf);
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;

    uint32_t viewId = ZOA_NO_ID;
    if (!client->AddReportView(0, 0, 0, 0, "", &viewId)) {
        std::printf("Cannot create reports view.\n");
        return 0;
    }
    ZOA_DupReportView view(nullptr, 0);
    const char* failure = nullptr;
    if (!client->AnalyzeReports(viewId, mode))
        failure = hosts ? "Cannot perform hosts analysis operation.\n"
                        : "Cannot perform users analysis operation.\n";
    else if (!norv::GetRemoteReportView(client.get(), viewId, &view))
        failure = hosts ? "Cannot get hosts analysis results.\n" : "Cannot get users analysis results.\n";
    // No view stays behind on the server, whatever happened.
    client->DeleteReportView(viewId);
    client.reset();
    if (failure) {
        std::printf("%s", failure);
        return 0;
    }
    std::printf(hosts ? "Hosts Analysis Operation Completed.\n\n"
                      : "Users Analysis Operation Completed.\n\n");

    const uint32_t count = hosts ? view.GetHostCount() : view.GetUserCount();
    if (count < 2) {
        if (hosts)
            std::printf("No hosts analysis results to display.\n"
                        "Please, search duplicate files in two or more hosts and try again.\n");
        else
            std::printf("No users analysis results to display.\n"
                        "Please, enable processing of user names and try again.\n");
        return 1;
    }
    std::printf(hosts ? "%" PRIu32 " - Unique Hosts In the Reports Database.\n\n"
                      : "%" PRIu32 " - Unique Users In the Reports Database.\n\n",
                count);
    if (hosts)
        view.ShowHosts();
    else
        view.ShowUsers();
    // A PDF that was asked for and not written makes the run fail.
    if (pdf[0] && !(hosts ? view.SaveHostsReport(&m_config, pdf) : view.SaveUsersReport(&m_config, pdf)))
        m_failedWork = 1;
    return 1;
}
