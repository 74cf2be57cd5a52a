#include "model/ReportExportHook.h"

#include <atomic>

namespace {

// Constant-initialised: set before any registration that runs while the library loads.
std::atomic<norv::ReportExportFunc> registeredReportExport{nullptr};

} // namespace

void norv::SetReportExport(ReportExportFunc func) {
    registeredReportExport.store(func);
}

norv::ReportExportFunc norv::GetReportExport() {
    return registeredReportExport.load();
}
