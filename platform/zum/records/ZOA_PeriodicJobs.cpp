/*
 * Adds jobs to the owning list and converts the list to and from its configuration form, leaving
 * the form of each job to ZOA_PeriodicJob.
 */
#include "zum/records/ZOA_PeriodicJobs.h"

#include "zoa/core/ZOA_Report.h"

// Name and id are taken from the job now, so set them before adding; null gives 0.
int ZOA_PeriodicJobs::AddJob(ZOA_PeriodicJob* job) {
    if (!job) return 0;
    return AddItemToTail(job, job->GetJobName(), job->GetJobId());
}

int ZOA_PeriodicJobs::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj || !obj->AddField("NextJobId", m_nextJobId)) return 0;
    return norv::WriteRecordList(
        *this, obj, [](const ZOA_PeriodicJob* job, ZOA_ConfigObj* child) { return job->Serialize(child); });
}

int ZOA_PeriodicJobs::Deserialize(ZOA_ConfigObj* obj) {
    ClearAll();
    if (!obj) return 0;
    obj->GetField("NextJobId", &m_nextJobId);
    int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_PeriodicJob(); },
        [](ZOA_PeriodicJob* job, ZOA_ConfigObj* child) { return job->Deserialize(child); });
    // One bad job empties the whole list.
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_PeriodicJobs::Deserialize: Cannot read periodic job");
        ClearAll();
    }
    return ok;
}
