// The "server_test" command: the self-test with its searches run by a server.
#include "console/ZOA_Norvale.h"
#include "console/ZOA_ServerTest.h"

int ZOA_Norvale::RunServerTest() {
    ZOA_ServerTest test(&m_config, &m_userConfig, &m_options);
    ZOA_List<uint32_t> directories;
    if (!ReadTestDirectories("server_test", &directories)) return 0;
    if (!test.BuildTests()) return 0;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    test.SetDebugLevel(m_debugLevel);
    return test.RunTests(client.get(), &directories);
}
