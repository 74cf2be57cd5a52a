// One reference set of the self-test: files of equal content (by their SHA-256), found by the
// test's own walk, and the check of an engine report's set against it.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_DupReport;
class ZOA_DupSet;

class ZOA_DupTestSet : public ZOA_Object {
public:
    ZOA_DupTestSet(const char* signature, uint64_t fileSize);
    ~ZOA_DupTestSet() override;

    const char* GetSignature() const { return m_signature; }
    uint64_t GetDupSpace() const { return m_dupSpace; }
    uint64_t GetFileSize() const { return m_fileSize; }
    uint32_t GetDupCount() const { return m_dupCount; }
    uint32_t GetMatchedCount() const { return m_matchedCount; }
    ZOA_List<uint32_t>* GetFiles() { return &m_files; }

    int AddFile(const char* path);
    // 1 when the report holds a set with exactly these files; else 0 with the reason in message
    // (capacity ZOA_MAX_NAME).
    int MatchReportSet(ZOA_DupReport* report, char* message);
    int FindReportSet(ZOA_DupReport* report, const char* path, ZOA_DupSet** out);
    int IsFileInSet(ZOA_DupReport* report, const char* path, ZOA_DupSet* set);

private:
    char m_signature[ZOA_MAX_NAME] = {};
    uint64_t m_dupSpace = 0;
    uint64_t m_fileSize = 0;
    uint32_t m_dupCount = 0;
    uint32_t m_matchedCount = 0;
    ZOA_List<uint32_t> m_files;
};
