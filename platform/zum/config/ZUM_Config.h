// The product configuration: which product of the family is running (its product type), where it
// is installed, its ports, update source and links. Programs create one, fill it with
// Init(program name) and LoadConfig(), and hand it to nearly every component, which only read it.
//
// Products (built-in defaults, docs/formats/product-config.md):
//   "norvwin"  type 103  "Norvale"          the desktop program (the console shares its configuration)
//   "norvale"  type 104  "Norvale Console"  the console program
//   "norvsrv"  type 136  "Norvale Server"   the server
// The server's control port defaults to 9136 and its web access port to 9180 (listening ports
// stay at or above 1024, which need no privileges on Linux).
//
// Directories have Linux meanings: RootDir is the installation directory, the directory of the
// running executable or, when that is a "bin" directory, its parent (/usr for /usr/bin/norvale);
// PluginsDir is <RootDir>/share/norvale/plugins and HttpdDir <RootDir>/share/norvale/httpd.
//
// LoadConfig reads the product configuration file "product-<identifier>.kvx" in the user's
// configuration directory (ConfigFileName), a keyed-store file read and written under the key text
// in force when the process first reads one. Its fields override the built-in defaults, except the product
// type, the command mode, the file name and the directories, which always follow the running program. A
// missing file is no error; a damaged one (or one under another key) is reported and fails the load. Its text
// field "ConfigKey", when present, becomes the key text of the keyed store (ZOA_SetDck) for every file loaded
// afterwards; it is never serialised, sent or logged.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

// Product types.
inline constexpr uint32_t ZUM_PRODUCT_DESKTOP = 103;
inline constexpr uint32_t ZUM_PRODUCT_CONSOLE = 104;
inline constexpr uint32_t ZUM_PRODUCT_SERVER = 136;

// The product version that configurations and reports carry.
inline constexpr const char* ZUM_PRODUCT_VERSION = "16.9.26";

// Nonzero for server products.
int ZUM_IsServer(uint32_t productType);
// Display name of a product ("Norvale Server"); the family name for an unknown type.
const char* ZUM_GetProductName(uint32_t productType);
// Name of the product family, "Norvale", for every type.
const char* ZUM_GetFamilyName(uint32_t productType);
const char* ZUM_GetFamilyNameEx(uint32_t productType);
// Default control port of the product family's server; 0 for an unknown type.
uint16_t ZUM_GetControlPort(uint32_t productType);
// Product type of a product identifier ("norvwin"); ZOA_NO_ID when unknown.
uint32_t ZUM_GetProductType(const char* identifier);

class ZUM_Config : public ZOA_Object {
public:
    // Built-in defaults of the product type (an unknown type, such as all ones, gets the family's
    // ports and links and no product).
    explicit ZUM_Config(uint32_t productType = ZOA_NO_ID);
    ZUM_Config(const ZUM_Config& other);
    ZUM_Config& operator=(const ZUM_Config& other);
    ~ZUM_Config() override;

    // Sets the product from a product identifier (or a path ending in one): its type and
    // defaults, the installation directories and the configuration file name. 0 with a level-5
    // report for an unknown identifier or when the configuration directory cannot be had.
    int Init(const char* programName);
    // Applies the product configuration file over the defaults (see above). 1 also when there is
    // no file.
    int LoadConfig();
    // Writes the configuration file (SaveTime and SavedProductVersion are set first) with the key
    // text it is read with. 0 with a level-5 report on failure.
    int SaveConfig();

    // Every field as a named field of obj (appended), without the key text.
    int Serialize(ZOA_ConfigObj* obj) const;
    // Reads each field that is present; absent ones keep their values. Never sets the key text.
    int Deserialize(const ZOA_ConfigObj* obj);

    // The OEM product name when set, else the product type's display name.
    const char* GetProductName() const;
    const char* GetFamilyName() const { return ZUM_GetFamilyName(m_d.productType); }
    // The OEM product link when set, else the product page link.
    const char* GetProductUrl() const;
    // The OEM vendor name when set, else the family name.
    const char* GetReportVendorInfo() const;
    // Prefix of report files made for mailing ("norvale").
    const char* GetReportFilePrefix() const { return "norvale"; }
    // The product identifier given to Init ("" before).
    const char* GetProductIdentifier() const { return m_d.identifier; }

    uint32_t GetProductType() const { return m_d.productType; }
    void SetProductType(uint32_t type) { m_d.productType = type; }
    uint32_t GetCommandMode() const { return m_d.commandMode; }
    void SetCommandMode(uint32_t mode) { m_d.commandMode = mode; }
    uint64_t GetSaveTime() const { return m_d.saveTime; }
    void SetSaveTime(uint64_t time) { m_d.saveTime = time; }
    const char* GetConfigFileName() const { return m_d.configFileName; }
    void SetConfigFileName(const char* text);
    const char* GetSavedProductVersion() const { return m_d.savedProductVersion; }
    // Stores the text as the saved product version.
    void GetSavedProductVersion(const char* text) { SetSavedProductVersion(text); }
    void SetSavedProductVersion(const char* text);
    const char* GetRootDir() const { return m_d.rootDir; }
    void SetRootDir(const char* text);
    const char* GetHttpdDir() const { return m_d.httpdDir; }
    void SetHttpdDir(const char* text);
    const char* GetPluginsDir() const { return m_d.pluginsDir; }
    void SetPluginsDir(const char* text);
    const char* GetWebServerName() const { return m_d.webServerName; }
    void SetWebServerName(const char* text);
    const char* GetWebDirectory() const { return m_d.webDirectory; }
    void SetWebDirectory(const char* text);
    uint16_t GetWebPortNumber() const { return m_d.webPortNumber; }
    void SetWebPortNumber(uint16_t port) { m_d.webPortNumber = port; }
    const char* GetUpdateServerName() const { return m_d.updateServerName; }
    void SetUpdateServerName(const char* text);
    const char* GetUpdateResourceName() const { return m_d.updateResourceName; }
    void SetUpdateResourceName(const char* text);
    uint16_t GetUpdatePortNumber() const { return m_d.updatePortNumber; }
    void SetUpdatePortNumber(uint16_t port) { m_d.updatePortNumber = port; }
    const char* GetOnlineHelpUrl() const { return m_d.onlineHelpUrl; }
    void SetOnlineHelpUrl(const char* text);
    const char* GetReleaseNotesUrl() const { return m_d.releaseNotesUrl; }
    void SetReleaseNotesUrl(const char* text);
    const char* GetProductPageUrl() const { return m_d.productPageUrl; }
    void SetProductPageUrl(const char* text);
    uint16_t GetControlPort() const { return m_d.controlPort; }
    void SetControlPort(uint16_t port) { m_d.controlPort = port; }
    uint16_t GetWebAccessPort() const { return m_d.webAccessPort; }
    void SetWebAccessPort(uint16_t port) { m_d.webAccessPort = port; }
    const char* GetOemProductName() const { return m_d.oemProductName; }
    void SetOemProductName(const char* text);
    const char* GetOemProductUrl() const { return m_d.oemProductUrl; }
    void SetOemProductUrl(const char* text);
    const char* GetOemVendorName() const { return m_d.oemVendorName; }
    void SetOemVendorName(const char* text);
    const char* GetOemVendorUrl() const { return m_d.oemVendorUrl; }
    void SetOemVendorUrl(const char* text);

private:
    // Every field, so that copies take them all at once.
    struct Fields {
        uint32_t productType = ZOA_NO_ID;
        uint32_t commandMode = 0;
        uint64_t saveTime = 0;
        char configFileName[ZOA_MAX_NAME] = {};
        char savedProductVersion[ZOA_MAX_NAME] = {};
        char rootDir[ZOA_MAX_NAME] = {};
        char httpdDir[ZOA_MAX_NAME] = {};
        char pluginsDir[ZOA_MAX_NAME] = {};
        char webServerName[ZOA_MAX_NAME] = {};
        char webDirectory[ZOA_MAX_NAME] = {};
        uint16_t webPortNumber = 0;
        char updateServerName[ZOA_MAX_NAME] = {};
        char updateResourceName[ZOA_MAX_NAME] = {};
        uint16_t updatePortNumber = 0;
        char onlineHelpUrl[ZOA_MAX_NAME] = {};
        char releaseNotesUrl[ZOA_MAX_NAME] = {};
        char productPageUrl[ZOA_MAX_NAME] = {};
        uint16_t controlPort = 0;
        uint16_t webAccessPort = 0;
        char oemProductName[ZOA_MAX_NAME] = {};
        char oemProductUrl[ZOA_MAX_NAME] = {};
        char oemVendorName[ZOA_MAX_NAME] = {};
        char oemVendorUrl[ZOA_MAX_NAME] = {};
        // The platform's two texts: the product identifier and the key text from the file.
        char identifier[ZOA_MAX_NAME] = {};
        char configKey[ZOA_MAX_NAME] = {};
    };

    // Calls visit(field name, text buffer) for every text field in stored order.
    template <class D, class Visit> static void VisitTexts(D& d, Visit&& visit);
    void SetDefaults(uint32_t productType);
    void SetInstallDirs();

    Fields m_d;
};
