// The self-test against a server: the searches run there as the stored command "Norvale Test
// Command" and their reports come back through the client; the console checks them against the
// answer it builds itself over the same directories (which the server must see under the same
// paths). Exports and the database save then run locally on the fetched report.
//
// The reference (the directory scout's totals and duplicate sets) is the local self-test's own:
// this harness keeps a ZOA_DupTest for it rather than a second copy of that code.
#pragma once

#include "console/ZOA_DupTest.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupReport;
class ZOA_NorvaleInterface;
class ZUM_Config;
class ZUM_ConfigUser;
class ZOA_ServerTest;

struct tagZOA_SRV_TEST_DATA {
    ZOA_List<uint32_t>* directories;
    char name[ZOA_MAX_NAME];
    char message[ZOA_MAX_PATH + ZOA_MAX_NAME]; // room for a full path
    int32_t value;
};

typedef int (ZOA_ServerTest::*ZOA_ServerTestOperation)(ZOA_NorvaleInterface* client,
                                                       tagZOA_SRV_TEST_DATA* data);

struct tagZOA_SRV_TEST_CMD {
    char name[ZOA_MAX_NAME];
    int32_t value;
    ZOA_ServerTestOperation operation;
};

class ZOA_ServerTest : public ZOA_Object {
public:
    ZOA_ServerTest(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* options);
    ~ZOA_ServerTest() override;

    void SetDebugLevel(uint32_t level) { m_debugLevel = level; }

    int BuildTests();
    int AddTest(const char* name, ZOA_ServerTestOperation operation, int32_t value);
    int RunTests(ZOA_NorvaleInterface* client, ZOA_List<uint32_t>* directories);
    int RunSingleTest(ZOA_NorvaleInterface* client, const char* name, ZOA_List<uint32_t>* directories);

    int TestDirScout(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data);
    int TestFileScanner(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data);
    int TestDuplicates(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data);
    int DupTestReport(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data);
    int TestSqlDatabase(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data);

    // Runs the command on the server and fills the report with the run's report.
    int ExecuteCommand(ZOA_NorvaleInterface* client, ZOA_DupCommand* command, ZOA_DupReport* report);
    void ClearTests();

private:
    // Writes and imports the test command and runs it on the server.
    int RunCommand(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data, uint32_t threads,
                   ZOA_DupReport* report);
    int CompareTotals(ZOA_DupReport* report);
    int RunEntry(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_CMD* entry, ZOA_List<uint32_t>* directories,
                 const char* prefix);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_options;
    uint32_t m_debugLevel = 0;
    ZOA_DupTest m_reference;
    ZOA_List<tagZOA_SRV_TEST_CMD*> m_tests;
};
