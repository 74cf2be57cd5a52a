// The "test" command: the self-test over the directories the option names.
#include "console/ZOA_Norvale.h"
#include "console/ZOA_DupTest.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/text/ZOA_Text.h"
#include <cstdio>
#include <filesystem>
#include <string>

// The directories are checked before any test is built, so a bad option value costs nothing. The
// list lives here for the whole run and the tests only get its address.
int ZOA_Norvale::RunTest() {
    ZOA_DupTest test(&m_config, &m_userConfig, &m_options);
    ZOA_List<uint32_t> directories;
    if (!ReadTestDirectories("test", &directories)) return 0;
    if (!test.BuildTests()) return 0;
    return test.RunTests(&directories);
}

// Used by both self-test commands, which differ only in the option that holds the list. One
// missing directory rejects the whole value, so a run never covers fewer directories than were
// asked for.
int ZOA_Norvale::ReadTestDirectories(const char* option, ZOA_List<uint32_t>* directories) {
    std::string value(ZOA_MAX_PATH, '\0');
    m_options.GetField(option, value.data(), value.size());
    if (!value[0]) {
        std::printf("Test directory is missing.\n");
        return 0;
    }
    size_t position = 0;
    char token[ZOA_MAX_NAME];
    while (ZOA_GetToken2(value.c_str(), &position, token, sizeof token, ';')) {
        if (!ZOA_IsPathExists(token)) {
            std::printf("%s - Test directory does not exist.\n", token);
            return 0;
        }
        if (!directories->AddItemToTail(0, token)) return 0;
    }
    if (directories->Count() == 0) {
        std::printf("No valid test directories specified.\n");
        return 0;
    }
    // The reports go into the working directory unless the user names one.
    if (IsOptionPresent("reports_dir")) {
        std::string reports(ZOA_MAX_PATH, '\0');
        m_options.GetField("reports_dir", reports.data(), reports.size());
        std::error_code ignored;
        // The overload with an error code returns false instead of throwing when the path cannot
        // be examined. c_str() is needed because the string keeps its full buffer length, with
        // zeros after the text.
        if (!reports[0] || !std::filesystem::is_directory(reports.c_str(), ignored)) {
            std::printf("%s - Test reports directory does not exist.\n", reports.c_str());
            return 0;
        }
    }
    return 1;
}
