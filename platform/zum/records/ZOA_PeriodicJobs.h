// The user's periodic jobs ("PeriodicJobs"): item name = job name, item id = job id. The list owns
// its jobs; it is copied only through SetContent/Clone (configuration-object form).
#pragma once

#include "zum/records/OwningRecordList.h"
#include "zum/records/ZOA_PeriodicJob.h"

class ZOA_PeriodicJobs : public norv::OwningRecordList<ZOA_PeriodicJobs, ZOA_PeriodicJob> {
public:
    ZOA_PeriodicJobs() = default;

    int IsJobExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    int GetJob(const char* name, ZOA_PeriodicJob** out) const { return name ? GetItem(name, out) : 0; }
    int GetJob(uint32_t id, ZOA_PeriodicJob** out) const { return GetItem(id, out); }
    // Appends a job named by its job name with its job id; owned on success.
    int AddJob(ZOA_PeriodicJob* job);

    // The list's own value: the id the next new job receives.
    uint32_t GetNextJobId() const { return m_nextJobId; }
    void SetNextJobId(uint32_t id) { m_nextJobId = id; }

    // Field "NextJobId" and one child per job. Deserialize empties the list first (empty again
    // after a bad child, result 0).
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_nextJobId = 0;
};
