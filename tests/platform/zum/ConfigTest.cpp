// The product configuration: built-in products, the override file, copies; report file names and
// date texts.
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

namespace norv_configtest {

// Finds the directory of the running test program through Linux's /proc/self/exe link, giving the
// product configuration's root directory something independent to be checked against. If the link
// cannot be read the result is an empty string.
std::string ExecutableDir() {
    char target[PATH_MAX] = {};
    // readlink writes no terminator and returns the number of bytes written, so the length comes
    // from n; a failure returns -1, which must become 0 before the cast, or it would turn into a
    // huge size.
    ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    std::string path(target, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// Turns a configuration into one byte string, so that two of them can be compared with a single ==
// and searched for a text. The same object name is used in every call, which leaves the fields as
// the only source of a difference. A field that Serialize does not write is invisible here.
std::string SerializedFields(const ZUM_Config& config) {
    ZOA_ConfigObj obj("c");
    EXPECT_EQ(config.Serialize(&obj), 1);
    std::vector<uint8_t> bytes;
    obj.Serialize(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Walks the three known programs through Init and the lookup functions, then tries the fallbacks
// for unknown types and names. The rows mix bare names with a full path: "/usr/bin/norvale" must
// lead to "product-norvale.kvx", so the directory part takes no part in the match.
TEST(ProductConfig, BuiltInProducts) {
    norv::test::ScopedHome home;
    const struct {
        const char* program;
        uint32_t type;
        const char* name;
        int server;
        const char* file;
    } products[] = {{"norvwin", 103, "Norvale", 0, "product-norvwin.kvx"},
                    {"/usr/bin/norvale", 104, "Norvale Console", 0, "product-norvale.kvx"},
                    {"norvsrv", 136, "Norvale Server", 1, "product-norvsrv.kvx"}};
    for (const auto& p : products) {
        // A new object for each row, because the check on the next line needs a type that no Init
        // has set yet.
        ZUM_Config config;
        EXPECT_EQ(config.GetProductType(), ZOA_NO_ID);
        ASSERT_EQ(config.Init(p.program), 1) << p.program;
        EXPECT_EQ(config.GetProductType(), p.type);
        EXPECT_EQ(ZUM_GetProductType(config.GetProductIdentifier()), p.type);
        EXPECT_EQ(ZUM_IsServer(p.type), p.server);
        EXPECT_STREQ(ZUM_GetProductName(p.type), p.name);
        EXPECT_STREQ(config.GetProductName(), p.name);
        EXPECT_STREQ(ZUM_GetFamilyName(p.type), "Norvale");
        // Listening ports need no privileges.
        EXPECT_GE(config.GetControlPort(), 1024);
        EXPECT_GE(config.GetWebAccessPort(), 1024);
        // The server's port is asked for in every row, whatever the row's type: the desktop,
        // console and server programs must agree on one default control port.
        EXPECT_EQ(config.GetControlPort(), ZUM_GetControlPort(ZUM_PRODUCT_SERVER));
        EXPECT_STREQ(config.GetSavedProductVersion(), ZUM_PRODUCT_VERSION);
        char confDir[ZOA_MAX_PATH];
        ASSERT_EQ(ZOA_GetUserAppConfDir(confDir, sizeof confDir), 1);
        EXPECT_EQ(config.GetConfigFileName(), std::string(confDir) + "/" + p.file);
        // No file yet: the defaults stand.
        ASSERT_EQ(config.LoadConfig(), 1);
        EXPECT_EQ(config.GetProductType(), p.type);
    }
    // Each lookup has its own answer for a type it does not know: 0 for the server question and
    // the port, the plain family name for the product name, and ZOA_NO_ID for a null identifier.
    EXPECT_EQ(ZUM_IsServer(ZOA_NO_ID), 0);
    EXPECT_EQ(ZUM_GetControlPort(7), 0);
    EXPECT_STREQ(ZUM_GetProductName(7), "Norvale");
    EXPECT_EQ(ZUM_GetProductType(nullptr), ZOA_NO_ID);

    // No Init has run on this object when its directories are read, so they do not depend on a
    // product being recognised.
    ZUM_Config config;
    const std::string root = config.GetRootDir();
    EXPECT_EQ(root, ExecutableDir()); // the test program is not in a "bin" directory
    EXPECT_EQ(std::string(config.GetPluginsDir()), root + "/share/norvale/plugins");
    EXPECT_EQ(std::string(config.GetHttpdDir()), root + "/share/norvale/httpd");

    norv::ReportCapture capture;
    EXPECT_EQ(config.Init("norvwin.exe"), 0);
    EXPECT_TRUE(capture.Contains("ZUM_Config::Init: unknown product - norvwin.exe", 5));
    EXPECT_EQ(config.Init(nullptr), 0);
    // Both Init calls above failed, so the object still has no product, and loading returns 0
    // instead of the 1 given for a file that is merely absent.
    EXPECT_EQ(config.LoadConfig(), 0); // never initialised
}

// Covers which fields of a product file may override the built-in values and what happens to the
// key text it carries. That text is held by ZOA_SetDck and ZOA_GetDck for the whole process, not
// by a configuration object, so the order of the loads and resets below matters.
TEST(ProductConfig, OverrideFileAndKeyText) {
    norv::test::ScopedHome home;
    ZUM_Config config;
    ASSERT_EQ(config.Init("norvwin"), 1);
    config.SetCommandMode(1);
    {
        ZOA_ConfigObj file("ProductConfig");
        file.AddField("ControlPort", uint32_t(12000));
        file.AddField("OemProductName", "Acme Dedup");
        file.AddField("ProductPageUrl", "https://acme.invalid/dedup");
        file.AddField("ProductType", uint32_t(136)); // belongs to the running program
        file.AddField("RootDir", "/elsewhere");
        file.AddField("ConfigKey", "key from the product file");
        uint32_t error = 0;
        // Written with the key text in force before any load, since loading this file replaces
        // that text.
        ASSERT_EQ(file.Save(config.GetConfigFileName(), ZOA_GetDck(), &error), 1) << error;
    }
    const std::string root = config.GetRootDir();
    ASSERT_EQ(config.LoadConfig(), 1);
    EXPECT_EQ(config.GetControlPort(), 12000);
    EXPECT_STREQ(config.GetProductName(), "Acme Dedup");
    // The new name belongs to the configuration object; the lookup by product type still gives the
    // built-in one.
    EXPECT_STREQ(ZUM_GetProductName(config.GetProductType()), "Norvale");
    EXPECT_STREQ(config.GetProductUrl(), "https://acme.invalid/dedup");
    // The file says 136, but the type chosen by Init("norvwin") stays. The root directory is kept
    // in the same way.
    EXPECT_EQ(config.GetProductType(), ZUM_PRODUCT_DESKTOP);
    EXPECT_EQ(config.GetCommandMode(), 1u);
    EXPECT_EQ(config.GetRootDir(), root);
    EXPECT_STREQ(ZOA_GetDck(), "key from the product file");
    // The key text travels nowhere.
    EXPECT_EQ(SerializedFields(config).find("key from the product file"), std::string::npos);

    // Saved and read again, as the next start would.
    config.SetWebAccessPort(9999);
    ASSERT_EQ(config.SaveConfig(), 1);
    // Clears the key text that the first load left behind, so finding it again after
    // next.LoadConfig proves that it was read from the saved file. The save ran with that text in
    // force and the load runs without it, so reading the product file must not depend on the key
    // it carries.
    ZOA_SetDck(nullptr);
    ZUM_Config next;
    ASSERT_EQ(next.Init("norvwin"), 1);
    ASSERT_EQ(next.LoadConfig(), 1);
    EXPECT_EQ(next.GetWebAccessPort(), 9999);
    EXPECT_EQ(next.GetControlPort(), 12000);
    EXPECT_NE(next.GetSaveTime(), 0u);
    EXPECT_STREQ(ZOA_GetDck(), "key from the product file");
    // The damaged load has to start from the cleared state, and later tests in the same process
    // should not inherit this key.
    ZOA_SetDck(nullptr);

    // A damaged file is reported and fails the load.
    std::string bytes = norv::test::ReadFile(config.GetConfigFileName());
    // XOR with a non-zero value is certain to change the byte while the file keeps its length, so
    // the load must notice altered content, not a short file.
    bytes[bytes.size() / 2] ^= 0x55;
    norv::test::WriteFile(config.GetConfigFileName(), bytes);
    // A copy of the text, not the pointer, so that a change made by the failed load would show in
    // the last check.
    const std::string keyBefore = ZOA_GetDck();
    norv::ReportCapture capture;
    ZUM_Config damaged;
    ASSERT_EQ(damaged.Init("norvwin"), 1);
    EXPECT_EQ(damaged.LoadConfig(), 0);
    EXPECT_TRUE(
        capture.Contains("ZUM_Config::LoadConfig: Cannot load product configuration file (ERR:100161)", 5));
    EXPECT_EQ(ZOA_GetDck(), keyBefore);
}

// Gives the fields different values, then compares the source with a copy-constructed, an assigned
// and a deserialized object. A missed or swapped field changes the serialized bytes.
TEST(ProductConfig, CopiesAndStoredFormCarryEveryField) {
    ZUM_Config config(ZUM_PRODUCT_SERVER);
    EXPECT_EQ(config.IsValid(), 1);
    config.SetCommandMode(3);
    // Needs more than 32 bits: a field cut to 32 bits would come back as 0x34567890.
    config.SetSaveTime(0x1234567890ull);
    config.SetConfigFileName("/etc/x.kvx");
    // Despite its name, this overload stores the text it is given; the one without arguments reads
    // it.
    config.GetSavedProductVersion("1.2.3");
    EXPECT_STREQ(config.GetSavedProductVersion(), "1.2.3");
    config.SetRootDir("/opt/norvale");
    config.SetHttpdDir("/opt/norvale/share/norvale/httpd");
    config.SetPluginsDir("/opt/norvale/share/norvale/plugins");
    config.SetWebServerName("web.invalid");
    config.SetWebDirectory("/n");
    config.SetWebPortNumber(8443);
    config.SetUpdateServerName("updates.invalid");
    config.SetUpdateResourceName("/update.xml");
    config.SetUpdatePortNumber(8444);
    config.SetOnlineHelpUrl("help");
    config.SetReleaseNotesUrl("notes");
    config.SetProductPageUrl("page");
    config.SetControlPort(20000);
    config.SetWebAccessPort(20001);
    config.SetOemProductName("oem");
    config.SetOemProductUrl("oem url");
    config.SetOemVendorName("vendor");
    config.SetOemVendorUrl("vendor url");
    EXPECT_STREQ(config.GetReportVendorInfo(), "vendor");

    ZUM_Config copy(config);
    EXPECT_EQ(SerializedFields(copy), SerializedFields(config));
    ZUM_Config assigned;
    assigned = config;
    EXPECT_EQ(SerializedFields(assigned), SerializedFields(config));

    ZOA_ConfigObj obj("ProductConfig");
    ASSERT_EQ(config.Serialize(&obj), 1);
    ZUM_Config received;
    ASSERT_EQ(received.Deserialize(&obj), 1);
    EXPECT_EQ(SerializedFields(received), SerializedFields(config));
    // Byte comparison alone would also pass if Serialize left a field out on both sides, so a few
    // getters are checked directly. Deserialize takes the product type from the object, whereas
    // LoadConfig keeps the one of the running program.
    EXPECT_EQ(received.GetProductType(), ZUM_PRODUCT_SERVER);
    EXPECT_EQ(received.GetSaveTime(), 0x1234567890ull);
    EXPECT_EQ(received.GetUpdatePortNumber(), 8444);
    EXPECT_STREQ(received.GetOemVendorUrl(), "vendor url");
    // A text longer than a field is cut, not overrun.
    config.SetWebServerName(std::string(400, 'w').c_str());
    EXPECT_EQ(std::string(config.GetWebServerName()).size(), ZOA_MAX_NAME - 1);
}

// Checks how a report path is built from the format number and the given location, and when the
// manage flag is set, then the fixed layouts of the date and time texts.
TEST(ReportNames, FileNamesAndDateTexts) {
    norv::test::ScopedHome home;
    norv::test::TempDir out;
    char reports[ZOA_MAX_PATH];
    ASSERT_EQ(ZOA_GetReportsDir(reports, sizeof reports), 1);
    char path[ZOA_MAX_PATH];
    // Neither 0 nor 1, so the first call must really write the flag.
    int manage = -1;

    ASSERT_EQ(ZUM_BuildReportFileNameEx(ZUM_PRODUCT_DESKTOP, 0, "", path, sizeof path, &manage), 1);
    std::string made = path;
    // rfind with position 0 tests only the start of the text, making it a starts-with check. What
    // follows the title is left unchecked up to the extension.
    EXPECT_EQ(made.rfind(std::string(reports) + "/Norvale Duplicate Files ", 0), 0u) << made;
    EXPECT_EQ(made.substr(made.size() - 5), ".html");
    EXPECT_EQ(manage, 1);

    // An existing directory receives a generated name, as the empty location did, but the flag is
    // now 0: only the file placed in the reports directory got 1.
    ASSERT_EQ(ZUM_BuildReportFileName(3, "Fam", "Title", out.path().c_str(), &manage, path, sizeof path), 1);
    made = path;
    EXPECT_EQ(made.rfind(out.path() + "/Fam Title ", 0), 0u) << made;
    EXPECT_EQ(made.substr(made.size() - 4), ".kvr");
    EXPECT_EQ(manage, 0);

    // Locations that already name a file. An extension is added only when the last path component
    // has none: the dot in "/tmp/x.y/report" belongs to the directory, so ".xlsx" is still added,
    // while "report.data" stays as it is whatever the format.
    const struct {
        uint32_t format;
        const char* given;
        const char* result;
    } named[] = {{2, "/tmp/x/report", "/tmp/x/report.csv"},
                 {9, "/tmp/x.y/report", "/tmp/x.y/report.xlsx"},
                 {6, "/tmp/x/report.data", "/tmp/x/report.data"},
                 {1, "relative", "relative.txt"}};
    for (const auto& n : named) {
        ASSERT_EQ(ZUM_BuildReportFileName(n.format, "F", "T", n.given, &manage, path, sizeof path), 1);
        EXPECT_STREQ(path, n.result);
        EXPECT_EQ(manage, 0);
    }
    EXPECT_EQ(ZUM_BuildReportFileName(4, "F", "T", "db", &manage, path, sizeof path), 0);
    // "/tmp/abcdef" has 11 characters and ".txt" adds 4, so with the terminator 16 bytes are
    // needed. On failure the buffer is left as an empty string, not a shortened path.
    EXPECT_EQ(ZUM_BuildReportFileName(1, "F", "T", "/tmp/abcdef", nullptr, path, 15),
              0); // 15 bytes and a terminator
    EXPECT_STREQ(path, "");
    EXPECT_STREQ(ZUM_GetReportFileExt(9), "xlsx");
    EXPECT_EQ(ZUM_GetReportFileExt(7), nullptr);
    EXPECT_EQ(ZUM_IsReportCompressible(5), 1);
    EXPECT_EQ(ZUM_IsReportCompressible(6), 0);

    // The day is the fourth value, not the third: the texts below show 05, and the 2 appears in
    // none of them.
    const ZOA_DATE date{2024, 3, 2, 5};
    const ZOA_TIME time{9, 5, 7, 0};
    char text[ZOA_SHORT_TEXT];
    // Order 3 puts the year first and order 2 the day first; single digits are padded to two.
    ASSERT_EQ(ZUM_BuildDateStringND(&date, 3, "/", text, sizeof text), 1);
    EXPECT_STREQ(text, "2024/03/05");
    ASSERT_EQ(ZUM_BuildDateString(&date, 2, ".", text, sizeof text), 1);
    EXPECT_STREQ(text, "05.03.2024");
    ASSERT_EQ(ZUM_BuildTimeString(&time, text, sizeof text), 1);
    EXPECT_STREQ(text, "09:05:07");
    ASSERT_EQ(ZUM_BuildDateTimeString(&date, &time, text, sizeof text), 1);
    EXPECT_STREQ(text, "2024-03-05 09:05:07");
    EXPECT_EQ(ZUM_BuildTimeString(nullptr, text, sizeof text), 0);
}

} // namespace norv_configtest
