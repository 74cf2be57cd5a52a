// A disk-space analysis report: its header, the analysis state, the directory tree from its root,
// the results of its rules and the part of the tree an export covers. The tree operations take the
// tree they work on and forward to it.
#pragma once

#include "zoa/text/ZOA_Text.h"
#include "zum/records/RecordForm.h"
#include "zum/records/ZOA_SizeActionResult.h"
#include "zum/records/ZOA_SizeTree.h"
#include "zum/search/AnalysisReport.h"
#include "zum/search/ZOA_SizeReportInfo.h"

#include <algorithm>
#include <string>

// The report type of disk-space reports.
inline constexpr uint32_t ZOA_SIZE_REPORT_TYPE = 401;

class ZOA_SizeReport : public norv::AnalysisReport<ZOA_SizeReportInfo> {
public:
    ZOA_SizeReport() : AnalysisReport(ZOA_SIZE_REPORT_TYPE), m_actionResults(0) {}
    ~ZOA_SizeReport() override { norv::DestroyRecordElements<ZOA_SizeActionResult>(m_actionResults); }

    ZOA_SizeTree* GetSizeTree() { return &m_root; }
    ZOA_List<ZOA_SizeActionResult*>* GetActionsResultList() { return &m_actionResults; }
    uint32_t GetActionCount() const { return m_root.GetActionCount(); }

    static std::string BuildFullName(const ZOA_SizeTree* tree) {
        return tree ? tree->BuildFullName() : std::string();
    }
    static std::string BuildFullId(const ZOA_SizeTree* tree) {
        return tree ? tree->BuildFullId() : std::string();
    }
    static ZOA_SizeTree* GetDirectoryById(ZOA_SizeTree* tree, uint32_t id) {
        return tree ? tree->GetDirectoryById(id) : nullptr;
    }
    static int DeleteTreeItem(ZOA_SizeTree* tree, tagZOA_SIZE_LIST_ITEM* item) {
        return tree ? tree->DeleteItem(item) : 0;
    }
    // A directory below the root by its relative path.
    int GetDirectory(const char* path, ZOA_SizeTree** tree) { return m_root.GetDirectory(path, tree); }

    ZOA_SizeTree* GetExportTree() const { return m_exportTree; }
    void SetExportTree(ZOA_SizeTree* tree) { m_exportTree = tree; }
    // Files and space that left the report (deleted by a rule) leave the totals and the processed
    // counts alike; a count never goes below 0 (a processed count of 0 means not known).
    void DelTotalFiles(uint32_t count) {
        m_totalFiles -= std::min(count, m_totalFiles);
        m_processedFiles -= std::min(count, m_processedFiles);
    }
    void DelTotalSpace(uint64_t bytes) {
        m_totalSpace -= std::min(bytes, m_totalSpace);
        m_processedSpace -= std::min(bytes, m_processedSpace);
    }
    void DelTotals(uint32_t count, uint64_t bytes) {
        DelTotalFiles(count);
        DelTotalSpace(bytes);
    }
    const char* GetComment() const { return m_comment; }
    void SetComment(const char* text) { norv::CopyText(m_comment, text ? text : ""); }
    uint32_t GetExportPerLevel() const { return m_exportPerLevel; }
    void SetExportPerLevel(uint32_t count) { m_exportPerLevel = count; }

private:
    ZOA_SizeTree m_root;
    ZOA_List<ZOA_SizeActionResult*> m_actionResults;
    ZOA_SizeTree* m_exportTree = nullptr;
    char m_comment[ZOA_MAX_NAME] = {};
    uint32_t m_exportPerLevel = 0;
};
