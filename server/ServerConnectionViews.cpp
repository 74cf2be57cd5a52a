// The report views of a connection: analyses across the server's stored reports. A view belongs to
// the connection that made it, is reached only by its id there, and goes when the client deletes it
// or disconnects. Only the report directory (reports mode 0) is kept by this server.
#include "reports/ZOA_DupReportManager.h"
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "views/ZOA_DupReportView.h"
#include "zoa/config/ZOA_ConfigObj.h"

#include <new>

namespace norv {
namespace {

// Views one connection may hold at once: each holds a copy of the index.
constexpr size_t kMaxViewsPerConnection = 16;

} // namespace

void ServerConnection::ViewDeleter::operator()(ZOA_DupReportView* view) const {
    ZOA_Destroy(view);
}

int ServerConnection::AddReportView(uint32_t reportsMode, uint32_t filterActive, uint32_t filterMode,
                                    uint32_t filterOperator, const char* filterValue, uint32_t* viewId) {
    if (!Allowed(kPermReports, "AddReportView")) return 0;
    if (reportsMode != 0) {
        m_state->Debug(4,
                       "AddReportView: reports mode %u (the report database) is not provided by this server",
                       reportsMode);
        return 0;
    }
    if (m_views.size() >= kMaxViewsPerConnection) {
        m_state->Debug(4, "AddReportView: this connection already holds %zu report views", m_views.size());
        return 0;
    }
    std::unique_ptr<ZOA_DupReportView, ViewDeleter> view(
        new (std::nothrow) ZOA_DupReportView(m_state->Reports(), reportsMode));
    if (!view || !view->IsValid()) {
        m_state->Debug(4, "ZOA_DupReportManager::AddReportView: cannot create report view object");
        return 0;
    }
    int copied;
    {
        auto lock = m_state->Reports()->LockIndex();
        copied = m_state->Reports()->GetReportIndex()->CopyReports(
            reportsMode, filterActive ? 1 : 0, filterMode, filterOperator, filterValue ? filterValue : "",
            view->GetReports());
    }
    if (!copied) {
        m_state->Debug(4, "ZOA_DupReportManager::AddReportView: cannot copy reports info");
        return 0;
    }
    const uint32_t id = m_nextViewId++;
    view->SetViewId(id);
    m_views[id] = std::move(view);
    *viewId = id;
    return 1;
}

int ServerConnection::AnalyzeReports(uint32_t viewId, uint32_t analysisMode) {
    if (!Allowed(kPermReports, "AnalyzeReports")) return 0;
    auto found = m_views.find(viewId);
    if (found == m_views.end()) {
        m_state->Debug(4, "ZOA_DupReportManager::GetReportView: invalid view ID - %u", viewId);
        return 0;
    }
    if (!found->second->AnalyzeReports(nullptr, analysisMode)) {
        m_state->Debug(4, "AnalyzeReports: analysis %u of view %u failed", analysisMode, viewId);
        return 0;
    }
    return 1;
}

int ServerConnection::GetReportViewObj(uint32_t viewId, ZOA_ConfigObj** view) {
    if (!Allowed(kPermReports, "GetReportViewObj")) return 0;
    auto found = m_views.find(viewId);
    if (found == m_views.end()) {
        m_state->Debug(4, "ZOA_DupReportManager::GetReportView: invalid view ID - %u", viewId);
        return 0;
    }
    auto* object = new (std::nothrow) ZOA_ConfigObj("ViewObj");
    if (!object || !found->second->Serialize(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *view = object;
    return 1;
}

int ServerConnection::DeleteReportView(uint32_t viewId) {
    if (!Allowed(kPermReports, "DeleteReportView")) return 0;
    if (m_views.erase(viewId) == 0) {
        m_state->Debug(4, "ZOA_DupReportManager::DeleteReportView: invalid view ID - %u", viewId);
        return 0;
    }
    return 1;
}

} // namespace norv
