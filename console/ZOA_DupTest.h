// The local self-test: builds its own answer for the test directories (the SHA-256 of every
// non-empty file, grouped by content) and checks the directory scout, the file scanner, searches
// with several thread counts and signatures, every report format and mode, and the report
// database against it.
#pragma once

#include "console/ZOA_DupTestSet.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"

#include <mutex>
#include <string>

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupManager;
class ZOA_DupReport;
class ZUM_Config;
class ZUM_ConfigUser;
class ZOA_DupTest;

struct tagZOA_DUP_TEST_DATA {
    ZOA_List<uint32_t>* directories;
    char name[ZOA_MAX_NAME];
    char message[ZOA_MAX_PATH + ZOA_MAX_NAME]; // room for a full path
    int32_t value;
    uint32_t signatureType;
};

typedef int (ZOA_DupTest::*ZOA_DupTestOperation)(tagZOA_DUP_TEST_DATA* data);

struct tagZOA_DUP_TEST_CMD {
    char name[ZOA_MAX_NAME];
    int32_t value;
    uint32_t signatureType;
    ZOA_DupTestOperation operation;
};

namespace norv {

// Where a self-test writes its report of a mode word and extension ("dup_test_compact.xlsx"): the
// directory of the option "reports_dir", else the working directory. 0 when neither gives one.
int SelfTestReportPath(ZOA_ConfigObj* options, const char* word, const char* extension, char* output,
                       size_t capacity);

} // namespace norv

class ZOA_DupTest : public ZOA_Object {
public:
    ZOA_DupTest(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* options);
    ~ZOA_DupTest() override;

    int BuildTests();
    int AddTest(const char* name, ZOA_DupTestOperation operation, int32_t value, uint32_t signatureType);
    int RunTests(ZOA_List<uint32_t>* directories);
    int RunSingleTest(const char* name, ZOA_List<uint32_t>* directories);

    int TestDirScout(tagZOA_DUP_TEST_DATA* data);
    int TestFileScanner(tagZOA_DUP_TEST_DATA* data);
    int TestDuplicates(tagZOA_DUP_TEST_DATA* data);
    int DupTestReport(tagZOA_DUP_TEST_DATA* data);
    int TestSqlDatabase(tagZOA_DUP_TEST_DATA* data);

    // The reference the directory scout built; the server self-test shares it.
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    uint32_t GetDupFiles() const { return m_dupFiles; }
    uint32_t GetDupSets() const { return m_dupSets; }
    uint64_t GetDupSpace() const { return m_dupSpace; }
    void SetTotals(uint32_t files, uint64_t space) {
        m_totalFiles = files;
        m_totalSpace = space;
    }

    int WaitForSearch(ZOA_DupManager* manager, ZOA_DupCommand* command);
    int ValidateSets(ZOA_DupReport* report, char* message);
    int AddReferenceFile(int isDirectory, const char* path);
    void ResetReference();
    void ClearTests();
    void ClearReferenceSets();

private:
    // Writes, imports and runs the test command; the report stays in the manager.
    int RunCommand(tagZOA_DUP_TEST_DATA* data, uint32_t threads, uint32_t signatureType,
                   ZOA_DupManager* manager);
    int CompareTotals(ZOA_DupReport* report, bool duplicates);
    int RunEntry(tagZOA_DUP_TEST_CMD* entry, ZOA_List<uint32_t>* directories, const char* prefix);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_options;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_dupFiles = 0;
    uint32_t m_dupSets = 0;
    uint64_t m_dupSpace = 0;
    ZOA_List<ZOA_DupTestSet*> m_sets;
    ZOA_List<tagZOA_DUP_TEST_CMD*> m_tests;
    // The file the reference could not take, and why; set on the scout's thread.
    std::mutex m_problemLock;
    std::string m_scoutProblem;
};
