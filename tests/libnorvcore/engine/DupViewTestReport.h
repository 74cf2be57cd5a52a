// Reports for the tests of the display feeder, the filter and the finder: small ones with known
// names, owners, attributes and times, and large ones of many two-file sets.
#pragma once

#include "model/ZOA_DupReport.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norv::test {

struct ViewFile {
    const char* dir; // relative to the report's root
    const char* name;
    const char* owner;
    uint32_t attributes = 0x20;
    uint64_t modified = 0; // 0: 2024-03-05 12:00 local
};

struct ViewSet {
    uint64_t size;
    std::vector<ViewFile> files;
};

inline uint64_t ViewDefaultTime() {
    return ZOA_CalcAbsTimeEx(2024, 3, 5, 12, 0, 0);
}

// Adds the sets (ids from 0, list order = fixture order); directories are root + dir, owners are
// added to the user list by name ("Unknown" first, id 0).
inline void FillViewReport(ZOA_DupReport* report, const std::string& root, const std::vector<ViewSet>& sets) {
    report->GetUserList()->AddUser("Unknown");
    for (const ViewSet& fixture : sets) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(fixture.size);
        set->SetDiskSpace(fixture.size * fixture.files.size());
        for (const ViewFile& f : fixture.files) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            ZOA_UserInfo* owner = nullptr;
            ASSERT_TRUE(report->GetUserList()->AddUser(f.owner, &owner));
            file->SetName(f.name);
            file->SetDirId(report->GetPathHash()->GetPathId((root + f.dir).c_str()));
            file->SetUserId(owner->GetUserId());
            file->SetAttributes(f.attributes);
            const uint64_t time = f.modified ? f.modified : ViewDefaultTime();
            file->SetCreationDate(time);
            file->SetModificationDate(time);
            file->SetAccessDate(time);
            file->SetFileSize(fixture.size);
        }
        report->AddDupSets();
    }
}

// n sets of two files "<i>-a.<ext>" and "<i>-b.<ext>" in /v; set i has size i + 1 and the
// extension "keep" when i is a multiple of 3, else "dat".
inline void FillLargeViewReport(ZOA_DupReport* report, uint32_t n) {
    const uint32_t dir = report->GetPathHash()->GetPathId("/v");
    report->GetUserList()->AddUser("Unknown");
    for (uint32_t i = 0; i < n; ++i) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(i + 1);
        for (const char* side : {"-a.", "-b."}) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName((std::to_string(i) + side + (i % 3 == 0 ? "keep" : "dat")).c_str());
            file->SetDirId(dir);
            file->SetFileSize(i + 1);
        }
        report->AddDupSets();
    }
}

// Appends a rule of the kind with the operator and value text to the list; null on failure.
inline ZOA_SearchRule* AddViewRule(ZOA_SearchRuleList* list, uint32_t kind, uint32_t op,
                                   const std::string& value) {
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* rule = nullptr;
    if (!list->AddRule(&factory, kind, &rule)) return nullptr;
    rule->SetOperator(op);
    if (!rule->Init(value.c_str())) return nullptr;
    return rule;
}

} // namespace norv::test
