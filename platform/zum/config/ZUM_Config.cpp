/*
 * Maps a program name to a product type, builds that product's defaults and lays the fields of a
 * keyed file over them. Init comes first, because it rebuilds the defaults and sets the file name
 * without which LoadConfig and SaveConfig return 0. The values live in one struct, m_d, so a reset
 * or copy covers them together. Serialize and Deserialize share the text field list in VisitTexts,
 * while the key text is handled separately by LoadConfig and SaveConfig. LoadConfig also has an
 * effect beyond the object: it can change the key text of the whole process.
 */
#include "zum/config/ZUM_Config.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace norv::zumconfig {

// One row per product. The identifier is what the program's base name is compared with, and server
// is the flag behind ZUM_IsServer.
struct ProductRecord {
    uint32_t type;
    const char* identifier;
    const char* name;
    int server;
};

const ProductRecord kProducts[] = {
    {ZUM_PRODUCT_DESKTOP, "norvwin", "Norvale", 0},
    {ZUM_PRODUCT_CONSOLE, "norvale", "Norvale Console", 0},
    {ZUM_PRODUCT_SERVER, "norvsrv", "Norvale Server", 1},
};

constexpr const char* kFamilyName = "Norvale";
constexpr uint16_t kServerControlPort = 9136;
constexpr uint16_t kServerWebAccessPort = 9180;
constexpr uint16_t kHttpsPort = 443;

// Returns a pointer into the static table, or null for an unknown type; each caller turns null
// into its own fallback.
const ProductRecord* FindProduct(uint32_t type) {
    for (const ProductRecord& p : kProducts)
        if (p.type == type) return &p;
    return nullptr;
}

// The installation directory: the executable's directory, or its parent when that is "bin".
std::string InstallationRoot() {
    char target[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0) return "";
    // readlink does not terminate the text, so the string is built from the returned length.
    std::string path(target, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    path.erase(slash);
    // The slash is part of the comparison, so "/opt/cabin" is left alone. "/opt/x/bin/app" gives
    // "/opt/x", and "/bin/app" shrinks to nothing, which the return turns into "/". An empty
    // result is thus reserved for failure.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, "/bin") == 0) path.erase(path.size() - 4);
    return path.empty() ? "/" : path;
}

// The key text product files are read and written under: the one in force when the first of them
// is read, before any file could change it, so that every load in the process agrees.
const char* ProductFileKey() {
    // A static copy, initialised once, keeps the returned pointer valid and unaffected by later
    // ZOA_SetDck calls.
    static const std::string key = ZOA_GetDck();
    return key.c_str();
}

} // namespace norv::zumconfig

int ZUM_IsServer(uint32_t productType) {
    const norv::zumconfig::ProductRecord* p = norv::zumconfig::FindProduct(productType);
    return p && p->server ? 1 : 0;
}

const char* ZUM_GetProductName(uint32_t productType) {
    const norv::zumconfig::ProductRecord* p = norv::zumconfig::FindProduct(productType);
    return p ? p->name : norv::zumconfig::kFamilyName;
}

const char* ZUM_GetFamilyName(uint32_t) {
    return norv::zumconfig::kFamilyName;
}

const char* ZUM_GetFamilyNameEx(uint32_t productType) {
    return ZUM_GetFamilyName(productType);
}

uint16_t ZUM_GetControlPort(uint32_t productType) {
    // Each known type gets the server's port, not just the server itself, so a client product can
    // use it as the default to connect to.
    return norv::zumconfig::FindProduct(productType) ? norv::zumconfig::kServerControlPort : 0;
}

uint32_t ZUM_GetProductType(const char* identifier) {
    if (!identifier) return ZOA_NO_ID;
    // The match is exact and case-sensitive.
    for (const norv::zumconfig::ProductRecord& p : norv::zumconfig::kProducts)
        if (std::strcmp(p.identifier, identifier) == 0) return p.type;
    return ZOA_NO_ID;
}

// ---- ZUM_Config ----

ZUM_Config::ZUM_Config(uint32_t productType) {
    SetDefaults(productType);
    m_valid = 1;
}

// The base is built fresh instead of copied, so the valid flag has to be carried over by hand. The
// copy includes the key text.
ZUM_Config::ZUM_Config(const ZUM_Config& other) : ZOA_Object(), m_d(other.m_d) {
    m_valid = other.m_valid;
}

ZUM_Config& ZUM_Config::operator=(const ZUM_Config& other) {
    if (this != &other) {
        m_d = other.m_d;
        m_valid = other.m_valid;
    }
    return *this;
}

ZUM_Config::~ZUM_Config() {
    // A plain memset just before the object dies may be optimised away; explicit_bzero is not.
    explicit_bzero(m_d.configKey, sizeof m_d.configKey);
}

void ZUM_Config::SetDefaults(uint32_t productType) {
    // Resets everything, including the identifier, file name, key text and command mode. A caller
    // that wants to keep one of them must save it first, as Init does.
    m_d = Fields{};
    m_d.productType = productType;
    norv::CopyText(m_d.savedProductVersion, ZUM_PRODUCT_VERSION);
    m_d.webPortNumber = norv::zumconfig::kHttpsPort;
    m_d.updatePortNumber = norv::zumconfig::kHttpsPort;
    m_d.controlPort = norv::zumconfig::kServerControlPort;
    m_d.webAccessPort = norv::zumconfig::kServerWebAccessPort;
    // Has to follow the reset above, which would wipe the directories.
    SetInstallDirs();
}

void ZUM_Config::SetInstallDirs() {
    const std::string root = norv::zumconfig::InstallationRoot();
    // A root of "/" is dropped here so that the result is "/share/norvale" and not
    // "//share/norvale".
    const std::string share = (root == "/" ? "" : root) + "/share/norvale";
    // "/plugins" is the longest suffix added to share, and its sizeof counts the terminator, so
    // this one test covers all three directories.
    if (root.empty() || share.size() + sizeof "/plugins" > ZOA_MAX_NAME) {
        // A cut directory would be a wrong one: leave them empty.
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZUM_Config: cannot use the installation directory - %s", root.c_str());
        m_d.rootDir[0] = m_d.httpdDir[0] = m_d.pluginsDir[0] = '\0';
        return;
    }
    norv::CopyText(m_d.rootDir, root);
    norv::CopyText(m_d.httpdDir, share + "/httpd");
    norv::CopyText(m_d.pluginsDir, share + "/plugins");
}

int ZUM_Config::Init(const char* programName) {
    const char* base = programName ? std::strrchr(programName, '/') : nullptr;
    // "/opt/x/bin/app" gives "app", and a name without a slash is used whole. A null name stays
    // null, which ZUM_GetProductType reports as unknown.
    base = base ? base + 1 : programName;
    const uint32_t type = ZUM_GetProductType(base);
    // Returning before SetDefaults leaves the object as it was when the product is unknown.
    if (type == ZOA_NO_ID) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_Config::Init: unknown product - %s", programName ? programName : "");
        return 0;
    }
    // The command mode is set by the program and not derived from the product, so it must survive
    // the reset.
    const uint32_t commandMode = m_d.commandMode;
    SetDefaults(type);
    m_d.commandMode = commandMode;
    norv::CopyText(m_d.identifier, base);
    char dir[ZOA_MAX_PATH];
    // On failure the new type and defaults are already in place, but the file name is empty, so
    // LoadConfig and SaveConfig will refuse to run.
    if (!ZOA_GetUserAppConfDir(dir, sizeof dir)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_Config::Init: Cannot get user app-config directory");
        return 0;
    }
    const std::string file = std::string(dir) + "/product-" + base + ".kvx";
    // A shortened name would point at a different file, so it is cleared instead of kept.
    if (!norv::CopyText(m_d.configFileName, file)) {
        m_d.configFileName[0] = '\0';
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_Config::Init: configuration file name is too long - %s",
                   file.c_str());
        return 0;
    }
    return 1;
}

int ZUM_Config::LoadConfig() {
    if (!m_d.configFileName[0]) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_Config::LoadConfig: no product configuration file");
        return 0;
    }
    ZOA_ConfigObj obj("ProductConfig");
    uint32_t error = 0;
    if (!obj.Load(m_d.configFileName, norv::zumconfig::ProductFileKey(), &error)) {
        // Without a file the defaults from Init stand and the load counts as successful.
        if (error == ZOA_ERR_CONFIG_NOT_FOUND) return 1;
        char text[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(error, text, sizeof text);
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZUM_Config::LoadConfig: Cannot load product configuration file (ERR:%" PRIu32 ") %s - %s",
                   error, text, m_d.configFileName);
        return 0;
    }
    // What belongs to the running program stays as Init made it.
    const Fields running = m_d;
    // Overwrites whatever the file contains, so the values of the running program are put back
    // afterwards. The identifier and key text need no restoring, because Deserialize does not read
    // them. The result can be ignored: it is 0 just for a null object.
    Deserialize(&obj);
    m_d.productType = running.productType;
    m_d.commandMode = running.commandMode;
    std::memcpy(m_d.configFileName, running.configFileName, sizeof m_d.configFileName);
    std::memcpy(m_d.rootDir, running.rootDir, sizeof m_d.rootDir);
    std::memcpy(m_d.httpdDir, running.httpdDir, sizeof m_d.httpdDir);
    std::memcpy(m_d.pluginsDir, running.pluginsDir, sizeof m_d.pluginsDir);
    char key[ZOA_MAX_NAME] = {};
    // Read here because Deserialize leaves the key out. An absent or empty field keeps both the
    // object's key and the process's key unchanged.
    if (obj.GetField("ConfigKey", key, sizeof key) && key[0]) {
        norv::CopyText(m_d.configKey, key);
        // The Load above has already made ProductFileKey take its copy, so this switch does not
        // affect the product file, and a later SaveConfig still writes it under the text it was
        // read with.
        ZOA_SetDck(key);
    }
    // Clears the stack copy whether or not a key was found.
    explicit_bzero(key, sizeof key);
    return 1;
}

int ZUM_Config::SaveConfig() {
    if (!m_d.configFileName[0]) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_Config::SaveConfig: no product configuration file");
        return 0;
    }
    // Stamped before Serialize so that the file carries them; the object keeps the new values even
    // if saving fails.
    m_d.saveTime = ZOA_GetAbsTime();
    norv::CopyText(m_d.savedProductVersion, ZUM_PRODUCT_VERSION);
    ZOA_ConfigObj obj("ProductConfig");
    // The key is added here and not in Serialize, so other callers of Serialize do not receive it.
    // An empty key is left out, which LoadConfig treats the same way as an absent one.
    if (!Serialize(&obj) || (m_d.configKey[0] && !obj.AddField("ConfigKey", m_d.configKey))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_Config::SaveConfig: Unable to serialize product configuration.");
        return 0;
    }
    uint32_t error = 0;
    if (!obj.Save(m_d.configFileName, norv::zumconfig::ProductFileKey(), &error)) {
        char text[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(error, text, sizeof text);
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZUM_Config::SaveConfig: Cannot save product configuration file (ERR:%" PRIu32 ") %s - %s",
                   error, text, m_d.configFileName);
        return 0;
    }
    return 1;
}

// The single list of text fields and their stored names. D is const Fields when writing and Fields
// when reading, so the visitor gets a read-only or a writable buffer. Changing a name makes the
// value in existing files go unread. The identifier and key text are deliberately not in the list.
template <class D, class Visit> void ZUM_Config::VisitTexts(D& d, Visit&& visit) {
    visit("ConfigFileName", d.configFileName);
    visit("SavedProductVersion", d.savedProductVersion);
    visit("RootDir", d.rootDir);
    visit("HttpdDir", d.httpdDir);
    visit("PluginsDir", d.pluginsDir);
    visit("WebServerName", d.webServerName);
    visit("WebDirectory", d.webDirectory);
    visit("UpdateServerName", d.updateServerName);
    visit("UpdateResourceName", d.updateResourceName);
    visit("OnlineHelpUrl", d.onlineHelpUrl);
    visit("ReleaseNotesUrl", d.releaseNotesUrl);
    visit("ProductPageUrl", d.productPageUrl);
    visit("OemProductName", d.oemProductName);
    visit("OemProductUrl", d.oemProductUrl);
    visit("OemVendorName", d.oemVendorName);
    visit("OemVendorUrl", d.oemVendorUrl);
}

int ZUM_Config::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    // Ports are widened to 32 bits for storing and read back into 16-bit members.
    bool ok = obj->AddField("ProductType", m_d.productType) &&
              obj->AddField("CommandMode", m_d.commandMode) && obj->AddField("SaveTime", m_d.saveTime) &&
              obj->AddField("WebPortNumber", uint32_t{m_d.webPortNumber}) &&
              obj->AddField("UpdatePortNumber", uint32_t{m_d.updatePortNumber}) &&
              obj->AddField("ControlPort", uint32_t{m_d.controlPort}) &&
              obj->AddField("WebAccessPort", uint32_t{m_d.webAccessPort});
    // The visitor cannot stop the walk, so after a failure it merely skips the remaining
    // additions.
    VisitTexts(m_d, [&](const char* name, const char* text) { ok = ok && obj->AddField(name, text); });
    return ok ? 1 : 0;
}

int ZUM_Config::Deserialize(const ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("ProductType", &m_d.productType);
    obj->GetField("CommandMode", &m_d.commandMode);
    obj->GetField("SaveTime", &m_d.saveTime);
    obj->GetField("WebPortNumber", &m_d.webPortNumber);
    obj->GetField("UpdatePortNumber", &m_d.updatePortNumber);
    obj->GetField("ControlPort", &m_d.controlPort);
    obj->GetField("WebAccessPort", &m_d.webAccessPort);
    // The visitor sees a bare pointer, so the size cannot come from sizeof. Each buffer in
    // VisitTexts must therefore hold ZOA_MAX_NAME characters.
    VisitTexts(m_d, [&](const char* name, char* text) { obj->GetField(name, text, ZOA_MAX_NAME); });
    return 1;
}

const char* ZUM_Config::GetProductName() const {
    return m_d.oemProductName[0] ? m_d.oemProductName : ZUM_GetProductName(m_d.productType);
}

const char* ZUM_Config::GetProductUrl() const {
    // The page link has no built-in default, so the result is empty until the file or a setter
    // supplies one.
    return m_d.oemProductUrl[0] ? m_d.oemProductUrl : m_d.productPageUrl;
}

const char* ZUM_Config::GetReportVendorInfo() const {
    return m_d.oemVendorName[0] ? m_d.oemVendorName : norv::zumconfig::kFamilyName;
}

// Generates the setters declared in the class. Null is stored as "", which the getters with an OEM
// fallback read as not set.
#define ZUM_CONFIG_TEXT_SETTER(Name, member)                                                                 \
    void ZUM_Config::Set##Name(const char* text) {                                                           \
        norv::CopyText(m_d.member, text ? text : "");                                                        \
    }

// These are the same fields as in VisitTexts; a new text field needs an entry in both lists.
ZUM_CONFIG_TEXT_SETTER(ConfigFileName, configFileName)
ZUM_CONFIG_TEXT_SETTER(SavedProductVersion, savedProductVersion)
ZUM_CONFIG_TEXT_SETTER(RootDir, rootDir)
ZUM_CONFIG_TEXT_SETTER(HttpdDir, httpdDir)
ZUM_CONFIG_TEXT_SETTER(PluginsDir, pluginsDir)
ZUM_CONFIG_TEXT_SETTER(WebServerName, webServerName)
ZUM_CONFIG_TEXT_SETTER(WebDirectory, webDirectory)
ZUM_CONFIG_TEXT_SETTER(UpdateServerName, updateServerName)
ZUM_CONFIG_TEXT_SETTER(UpdateResourceName, updateResourceName)
ZUM_CONFIG_TEXT_SETTER(OnlineHelpUrl, onlineHelpUrl)
ZUM_CONFIG_TEXT_SETTER(ReleaseNotesUrl, releaseNotesUrl)
ZUM_CONFIG_TEXT_SETTER(ProductPageUrl, productPageUrl)
ZUM_CONFIG_TEXT_SETTER(OemProductName, oemProductName)
ZUM_CONFIG_TEXT_SETTER(OemProductUrl, oemProductUrl)
ZUM_CONFIG_TEXT_SETTER(OemVendorName, oemVendorName)
ZUM_CONFIG_TEXT_SETTER(OemVendorUrl, oemVendorUrl)

#undef ZUM_CONFIG_TEXT_SETTER
