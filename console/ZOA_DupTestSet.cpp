/*
 * Holds one group of files with equal content, as the self-test found them, and compares it with
 * an engine report. AddFile() stores normalized paths and keeps the duplicate totals.
 * MatchReportSet() uses the first stored path to find the report's set through FindReportSet(),
 * then checks the file count and looks up each path with IsFileInSet().
 */
#include "console/ZOA_DupTestSet.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/ZOA_Text.h"
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Paths compare in one form whichever walk found them.
bool TestSetNormalize(const char* path, char* out, size_t capacity) {
    return ZOA_NormalizePath(path, out, capacity, ZOA_NORMALIZE_ABSOLUTE) != 0;
}

} // namespace

ZOA_DupTestSet::ZOA_DupTestSet(const char* signature, uint64_t fileSize) : m_fileSize(fileSize) {
    norv::CopyText(m_signature, signature ? signature : "");
    m_valid = 1;
}

ZOA_DupTestSet::~ZOA_DupTestSet() {
    m_files.Clear();
}

int ZOA_DupTestSet::AddFile(const char* path) {
    char normalized[ZOA_MAX_PATH];
    if (!TestSetNormalize(path, normalized, sizeof normalized)) return 0;
    // The first file is taken as the original and adds nothing; each later one is a duplicate.
    // Three files of 100 bytes give m_dupCount 2 and m_dupSpace 200.
    if (m_files.Count() > 0) {
        ++m_dupCount;
        m_dupSpace += m_fileSize;
    }
    return m_files.AddItemToTail(0, normalized) ? 1 : 0;
}

// path must already be normalized, as AddFile() stores it, since only the report's side is
// normalized here. A report file whose full name cannot be built is passed over.
int ZOA_DupTestSet::IsFileInSet(ZOA_DupReport* report, const char* path, ZOA_DupSet* set) {
    for (auto* fi = set->GetFileList()->GetHead(); fi; fi = fi->GetNext()) {
        const ZOA_DupFile* file = fi->GetData();
        char full[ZOA_MAX_PATH];
        char normalized[ZOA_MAX_PATH];
        if (!report->GetPathHash()->BuildFullName(file->GetDirId(), file->GetName(), full, sizeof full))
            continue;
        if (!TestSetNormalize(full, normalized, sizeof normalized)) continue;
        if (std::strcmp(normalized, path) == 0) return 1;
    }
    return 0;
}

int ZOA_DupTestSet::FindReportSet(ZOA_DupReport* report, const char* path, ZOA_DupSet** out) {
    for (auto* si = report->GetSetList()->GetHead(); si; si = si->GetNext()) {
        if (IsFileInSet(report, path, si->GetData())) {
            *out = si->GetData();
            return 1;
        }
    }
    return 0;
}

int ZOA_DupTestSet::MatchReportSet(ZOA_DupReport* report, char* message) {
    m_matchedCount = 0;
    auto* first = m_files.GetHead();
    if (!first) return 0;
    ZOA_DupSet* set = nullptr;
    if (!FindReportSet(report, first->GetName(), &set)) {
        std::snprintf(message, ZOA_MAX_NAME, "Cannot get set by file: %s", first->GetName());
        return 0;
    }
    // The loop below looks only for reference files, so it would not notice an extra file: a
    // report set of 4 would pass against a reference of 3 without this check.
    if (m_files.Count() != set->GetFileCount()) {
        std::snprintf(message, ZOA_MAX_NAME,
                      "Dup set file count mismatch: expected %" PRIu32 ", actual %" PRIu32, m_files.Count(),
                      set->GetFileCount());
        return 0;
    }
    for (auto* item = m_files.GetHead(); item; item = item->GetNext()) {
        if (!IsFileInSet(report, item->GetName(), set)) {
            std::snprintf(message, ZOA_MAX_NAME, "Cannot match file in set: %s", item->GetName());
            return 0;
        }
        ++m_matchedCount;
    }
    return 1;
}
