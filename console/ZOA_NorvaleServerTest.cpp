// The "server_test" command: the self-test with its searches run by a server.
#include "console/ZOA_Norvale.h"
#include "console/ZOA_ServerTest.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/text/ZOA_Text.h"
#include <cstdio>
#include <string>

int ZOA_Norvale::RunServerTest() {
    ZOA_ServerTest test(&m_config, &m_userConfig, &m_options);
    std::string value(ZOA_MAX_PATH, '\0');
    m_options.GetField("server_test", value.data(), value.size());
    if (!value[0]) {
        std::printf("Test directory is missing.\n");
        return 0;
    }
    ZOA_List<uint32_t> directories;
    size_t position = 0;
    char token[ZOA_MAX_NAME];
    while (ZOA_GetToken2(value.c_str(), &position, token, sizeof token, ';')) {
        if (!ZOA_IsPathExists(token)) {
            std::printf("%s - Test directory does not exist.\n", token);
            return 0;
        }
        if (!directories.AddItemToTail(0, token)) return 0;
    }
    if (directories.Count() == 0) {
        std::printf("No valid test directories specified.\n");
        return 0;
    }
    if (!test.BuildTests()) return 0;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    test.SetDebugLevel(m_debugLevel);
    return test.RunTests(client.get(), &directories);
}
