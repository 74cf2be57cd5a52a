// How a report exports itself (ZOA_DupReport::Export). An export needs the reporter and its
// exporters, which sit above the model: they register the function that runs one when the core
// library is loaded (ZOA_DupReporter.cpp), so that the model never includes them.
#pragma once

#include <cstdint>

class ZOA_DupReport;

namespace norv {

// Exports a report to a file in a format and mode and waits for the end; 1 when the file was written.
using ReportExportFunc = int (*)(ZOA_DupReport* report, const char* fileName, uint32_t format, uint32_t mode);

// The last function registered is the one used.
void SetReportExport(ReportExportFunc func);
// The registered function, or null when none is.
ReportExportFunc GetReportExport();

} // namespace norv
