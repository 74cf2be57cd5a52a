// What a classification report and a disk-space report hold beside their header: the report type,
// the inputs, the owners, the saved/loaded state, the "Results" object, timings and the export
// options. Info is the report's header class.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zum/tables/ZOA_UserList.h"

#include <cstdint>

namespace norv {

template <class Info> class AnalysisReport : public Info {
public:
    explicit AnalysisReport(uint32_t type) : m_type(type), m_inputs(0), m_results("Results") {
        this->m_valid = 1;
    }
    AnalysisReport(const AnalysisReport&) = delete;
    AnalysisReport& operator=(const AnalysisReport&) = delete;

    uint32_t GetType() const { return m_type; }
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }
    ZOA_UserList* GetUserList() { return &m_users; }
    // A report on the disk: saved or loaded.
    int IsPersistent() const { return m_saved || m_loaded ? 1 : 0; }
    int IsSaved() const { return m_saved; }
    void SetSaved(int flag) { m_saved = flag; }
    int IsLoaded() const { return m_loaded; }
    void SetLoaded(int flag) { m_loaded = flag; }
    int GetShowUsers() const { return m_showUsers; }
    void SetShowUsers(int flag) { m_showUsers = flag; }
    ZOA_ConfigObj* GetResults() { return &m_results; }
    uint64_t GetProcessTime() const { return m_processTime; }
    void SetProcessTime(uint64_t ms) { m_processTime = ms; }
    double GetFilesPerSec() const { return m_filesPerSec; }
    void SetFilesPerSec(double rate) { m_filesPerSec = rate; }
    uint32_t GetExportLevels() const { return m_exportLevels; }
    void SetExportLevels(uint32_t levels) { m_exportLevels = levels; }
    uint32_t GetSortingMode() const { return m_sortingMode; }
    void SetSortingMode(uint32_t mode) { m_sortingMode = mode; }

protected:
    uint32_t m_type;
    ZOA_List<uint32_t> m_inputs;
    ZOA_UserList m_users;
    int m_saved = 0;
    int m_loaded = 0;
    int m_showUsers = 0;
    ZOA_ConfigObj m_results;
    uint64_t m_processTime = 0;
    double m_filesPerSec = 0.0;
    uint32_t m_exportLevels = 0;
    uint32_t m_sortingMode = 0;
};

} // namespace norv
