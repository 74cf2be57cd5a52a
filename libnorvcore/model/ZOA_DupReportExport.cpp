#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupReport.h"

int ZOA_DupReport::Export(const char* fileName, uint32_t format, uint32_t mode, uint32_t* error) {
    (void)error;
    ZOA_DupReporter reporter(m_config, m_userConfig, m_params);
    reporter.SetCompress(0);
    reporter.SetFilterActive(0);
    reporter.SetManageReports(0);
    reporter.SetMaxSet(ZOA_NO_ID);
    if (!reporter.StartExport(this, format, mode, fileName)) return 0;
    reporter.WaitForExport();
    return reporter.GetProcessStatus() == ZOA_STATUS_COMPLETED ? 1 : 0;
}
