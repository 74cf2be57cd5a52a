// A report view of a server, read into a local view through the client. The view's operations
// live above the protocol, so the typed client cannot wrap this one itself.
#pragma once

#include <cstdint>

class ZOA_DupReportView;
class ZOA_NorvaleInterface;

namespace norv {

// GetReportViewObj, then ZOA_DupReportView::Deserialize; 0 (reported) on either failure.
int GetRemoteReportView(ZOA_NorvaleInterface* client, uint32_t viewId, ZOA_DupReportView* view);

} // namespace norv
