// Compares the text-lines form of a configuration object with a checked-in file under tests/data,
// so that a stored form that changes by a byte shows. NORV_UPDATE_GOLDEN=1 rewrites the file
// instead (only for a stored form changed on purpose).
#pragma once

#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace norv::test {

inline std::string ConfigFormText(const ZOA_ConfigObj& form) {
    std::vector<std::string> lines;
    norv::VectorLineSink sink(&lines);
    EXPECT_EQ(form.Serialize(sink), 1);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// name: the file's path below tests/data.
inline void ExpectGoldenForm(const std::string& name, const ZOA_ConfigObj& form) {
    const std::string text = ConfigFormText(form);
    const std::string path = DataDir() + "/" + name;
    if (std::getenv("NORV_UPDATE_GOLDEN")) {
        WriteFile(path, text);
        return;
    }
    ASSERT_TRUE(FileExists(path)) << path;
    const std::string golden = ReadFile(path);
    size_t line = 1;
    size_t at = 0;
    while (at < golden.size() && at < text.size() && golden[at] == text[at])
        if (text[at++] == '\n') ++line;
    EXPECT_TRUE(golden == text) << name << " differs from the stored form at line " << line;
}

} // namespace norv::test
