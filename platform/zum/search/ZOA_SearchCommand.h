// A plain file-search command: which files to find (the base command's rules) where (its inputs),
// how to scan, how many results to keep and show, how to report them, the actions run on them,
// and the figures of its last search. The find dialogs fill it; the in-report finder and the
// search reports read it.
//
// Search flags: 0x2 show owner names, 0x4 show the rule that matched, 0x8 show the matched data.
// Inputs: item value = type (0 directory, 1 file), item name = path.
//
// Stored form (Serialize / Deserialize): the base part (ZUM_Command), one field per stored member
// under its own name, the e-mail options with the prefix "SendReport", the inputs, the child
// "ActionList" (ZOA_SearchActionList) and the child "SpaceTrend" ("StatusCode", "StatusTrend",
// "TrendString" and a child "Values" of { "Time", "Value" } children). The running flag, session
// id, user data and last task id are run-time values and not stored.
//
// A command owns lists, so it is copied only through its stored form (SetContent, Clone).
#pragma once

#include "zum/commands/ReportOutputFields.h"
#include "zum/commands/ZUM_Command.h"
#include "zum/records/ZOA_EmailOptions.h"
#include "zum/records/ZUM_ValueTrend.h"
#include "zum/search/ZOA_SearchActionList.h"

class ZUM_Config;

inline constexpr uint32_t ZOA_SEARCH_SHOW_USER_NAMES = 0x2;
inline constexpr uint32_t ZOA_SEARCH_SHOW_MATCHING_RULE = 0x4;
inline constexpr uint32_t ZOA_SEARCH_SHOW_MATCHING_DATA = 0x8;

class ZOA_SearchCommand : public ZUM_Command, public norv::ReportOutputFields {
public:
    explicit ZOA_SearchCommand(ZUM_ConfigUser* user);
    ~ZOA_SearchCommand() override;
    ZOA_SearchCommand(const ZOA_SearchCommand&) = delete;
    ZOA_SearchCommand& operator=(const ZOA_SearchCommand&) = delete;

    // ---- Virtual operations ----

    int Serialize(ZOA_ConfigObj* obj) override;
    int Deserialize(ZOA_ConfigObj* obj) override;
    // Mode 1: file delay 5, block delay 1; mode 2: 50 and 20; any other: 0 and 0. Returns 1.
    int SetPerfMode(uint32_t mode) override;
    uint32_t GetPerfMode() const override { return m_perfMode; }
    uint32_t GetFileDelay() const override { return m_fileDelay; }
    uint32_t GetBlockDelay() const override { return m_blockDelay; }

    // ---- Whole command ----

    // Prepares the rules for a search; 0 (reported at level 5 by the rule) when one cannot be
    // evaluated.
    int Init(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params);
    // 1 when the command has at least one rule and at least one input.
    int IsReadyForStart() { return GetSearchRules()->GetRuleCount() > 0 && m_inputs.Count() > 0 ? 1 : 0; }
    // The base part's ClearAll, then no inputs, no actions, no trend values. 1.
    int ClearAll();
    // Becomes a copy of other through the stored form; 0 on failure.
    int SetContent(ZOA_SearchCommand* other);
    // A new command for the same user configuration with this one's content; null on failure.
    ZOA_SearchCommand* Clone();

    // ---- Inputs ----

    // Appends the input unless one of the same type and path is there; 1 in both cases, 0 for a
    // null path or without memory.
    int AddInput(uint32_t type, const char* path);
    int AddInputDir(const char* path) { return AddInput(ZUM_INPUT_DIRECTORY, path); }
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }

    // ---- Fields ----

    uint32_t GetTotalDirs() const { return m_totalDirs; }
    void SetTotalDirs(uint32_t value) { m_totalDirs = value; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t value) { m_totalFiles = value; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t value) { m_totalSpace = value; }
    uint32_t GetResultDirs() const { return m_resultDirs; }
    void SetResultDirs(uint32_t value) { m_resultDirs = value; }
    uint32_t GetResultCount() const { return m_resultCount; }
    void SetResultCount(uint32_t value) { m_resultCount = value; }
    uint64_t GetResultSpace() const { return m_resultSpace; }
    void SetResultSpace(uint64_t value) { m_resultSpace = value; }
    const char* GetLastSearchDate() const { return m_lastSearchDate; }
    void SetLastSearchDate(const char* text) { Copy(m_lastSearchDate, sizeof m_lastSearchDate, text); }
    const char* GetLastSearchTime() const { return m_lastSearchTime; }
    void SetLastSearchTime(const char* text) { Copy(m_lastSearchTime, sizeof m_lastSearchTime, text); }
    uint32_t GetSearchMode() const { return m_searchMode; }
    void SetSearchMode(uint32_t value) { m_searchMode = value; }
    uint32_t GetSearchFlags() const { return m_searchFlags; }
    void SetSearchFlags(uint32_t value) { m_searchFlags = value; }
    void AddSearchFlags(uint32_t bits) { m_searchFlags |= bits; }
    int GetShowUserNames() const { return (m_searchFlags & ZOA_SEARCH_SHOW_USER_NAMES) ? 1 : 0; }
    int GetShowMatchingRule() const { return (m_searchFlags & ZOA_SEARCH_SHOW_MATCHING_RULE) ? 1 : 0; }
    int GetShowMatchingData() const { return (m_searchFlags & ZOA_SEARCH_SHOW_MATCHING_DATA) ? 1 : 0; }
    // Results a search keeps at most; 0 keeps every one (up to the file pool's capacity).
    uint32_t GetMaxSearchResults() const { return m_maxSearchResults; }
    void SetMaxSearchResults(uint32_t value) { m_maxSearchResults = value; }
    uint32_t GetMaxDisplayResults() const { return m_maxDisplayResults; }
    void SetMaxDisplayResults(uint32_t value) { m_maxDisplayResults = value; }
    uint32_t GetDirScanThreads() const { return m_dirScanThreads; }
    void SetDirScanThreads(uint32_t value) { m_dirScanThreads = value; }
    uint32_t GetDirScanMode() const { return m_dirScanMode; }
    void SetDirScanMode(uint32_t value) { m_dirScanMode = value; }
    void SetFileDelay(uint32_t value) { m_fileDelay = value; }
    void SetBlockDelay(uint32_t value) { m_blockDelay = value; }
    uint32_t GetStreamCount() const { return m_streamCount; }
    void SetStreamCount(uint32_t value) { m_streamCount = value; }
    ZOA_SearchActionList* GetActionList() { return &m_actionList; }
    int IsRunning() const { return m_running; }
    void SetRunning(int running) { m_running = running; }
    uint32_t GetSessionId() const { return m_sessionId; }
    // Adds 1 to the session id and returns it.
    uint32_t UpdateSessionId() { return ++m_sessionId; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    ZUM_ValueTrend* GetSpaceTrend() { return &m_spaceTrend; }

private:
    static void Copy(char* target, size_t capacity, const char* text) {
        norv::CopyText(target, capacity, text ? text : "");
    }
    int SerializeSpaceTrend(ZOA_ConfigObj* obj) const;
    int DeserializeSpaceTrend(ZOA_ConfigObj* obj);

    uint32_t m_totalDirs = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_resultDirs = 0;
    uint32_t m_resultCount = 0;
    uint64_t m_resultSpace = 0;
    char m_lastSearchDate[ZOA_MAX_NAME] = {};
    char m_lastSearchTime[ZOA_MAX_NAME] = {};
    uint32_t m_searchMode = 0;
    uint32_t m_searchFlags = 0;
    uint32_t m_maxSearchResults = 100000;
    uint32_t m_maxDisplayResults = 10000;
    uint32_t m_dirScanThreads = 2;
    uint32_t m_dirScanMode = 0;
    uint32_t m_perfMode = 0;
    uint32_t m_fileDelay = 0;
    uint32_t m_blockDelay = 0;
    uint32_t m_streamCount = 1;
    ZOA_SearchActionList m_actionList;
    int m_running = 0;
    uint32_t m_sessionId = 0;
    void* m_userData = nullptr;
    ZUM_ValueTrend m_spaceTrend;
    ZOA_List<uint32_t> m_inputs;
};
