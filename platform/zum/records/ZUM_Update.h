// One product update package as an update check describes it. On this platform updates come
// from the system's package manager: the record only carries what the update notice shows.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <cstdint>

// The absolute form of a version text "major.minor.patch" (each part up to 999), so versions
// compare as numbers: "16.9.26" gives 16009026. Parts that are missing read as 0; 0 for null.
uint32_t ZOA_GetAbsVersion(const char* version);

// A plain value record: fields start at zero or empty, numbers are stored as given, and texts are
// copied into arrays inside the object. Text getters return pointers into those arrays, so a
// pointer is good only while the object lives and shows the new text after the next set. With no
// memory of its own on the heap, the record can be copied member by member.
class ZUM_Update {
public:
    ZUM_Update() = default;

    // 0 "Update", 1 "Setup", any other "INV".
    const char* GetPackageTypeName() const {
        // The results are string literals, so a caller may keep the pointer but must not free it.
        return m_packageType == 0 ? "Update" : m_packageType == 1 ? "Setup" : "INV";
    }
    uint32_t GetPackageType() const { return m_packageType; }
    // Takes any number; a value such as 2 is kept and only shows in the type name as "INV".
    void SetPackageType(uint32_t type) { m_packageType = type; }
    uint32_t GetProductType() const { return m_productType; }
    void SetProductType(uint32_t type) { m_productType = type; }
    const char* GetVersion() const { return m_version; }
    // Changes the text alone. The comparable number, 16009026 for "16.9.26", enters the record
    // separately through SetAbsVersion.
    void SetVersion(const char* text) { Copy(m_version, sizeof m_version, text); }
    // Returns the stored number without parsing the text, so it is 0 until SetAbsVersion has been
    // called, whatever GetVersion shows.
    uint32_t GetAbsVersion() const { return m_absVersion; }
    void SetAbsVersion(uint32_t version) { m_absVersion = version; }
    const char* GetServerName() const { return m_serverName; }
    // sizeof gives the full capacity because the field is an array member. If it became a pointer,
    // this would pass the pointer's size; the same holds for the other text setters.
    void SetServerName(const char* text) { Copy(m_serverName, sizeof m_serverName, text); }
    uint16_t GetPortNumber() const { return m_port; }
    void SetPortNumber(uint16_t port) { m_port = port; }
    const char* GetUrl() const { return m_url; }
    void SetUrl(const char* text) { Copy(m_url, sizeof m_url, text); }
    const char* GetReleaseNotesUrl() const { return m_releaseNotesUrl; }
    void SetReleaseNotesUrl(const char* text) { Copy(m_releaseNotesUrl, sizeof m_releaseNotesUrl, text); }
    const char* GetSHA256() const { return m_sha256; }
    void SetSHA256(const char* text) { Copy(m_sha256, sizeof m_sha256, text); }
    uint64_t GetFileSize() const { return m_fileSize; }
    void SetFileSize(uint64_t size) { m_fileSize = size; }
    const char* GetLocalFileName() const { return m_localFileName; }
    void SetLocalFileName(const char* text) { Copy(m_localFileName, sizeof m_localFileName, text); }
    const char* GetRemoteFileName() const { return m_remoteFileName; }
    void SetRemoteFileName(const char* text) { Copy(m_remoteFileName, sizeof m_remoteFileName, text); }
    const char* GetRemoteDir() const { return m_remoteDir; }
    void SetRemoteDir(const char* text) { Copy(m_remoteDir, sizeof m_remoteDir, text); }
    const char* GetFtpServer() const { return m_ftpServer; }
    void SetFtpServer(const char* text) { Copy(m_ftpServer, sizeof m_ftpServer, text); }
    const char* GetFtpUser() const { return m_ftpUser; }
    void SetFtpUser(const char* text) { Copy(m_ftpUser, sizeof m_ftpUser, text); }
    const char* GetFtpPassword() const { return m_ftpPassword; }
    void SetFtpPassword(const char* text) { Copy(m_ftpPassword, sizeof m_ftpPassword, text); }
    uint32_t GetOpCode() const { return m_opCode; }
    void SetOpCode(uint32_t code) { m_opCode = code; }
    uint32_t GetRefId() const { return m_refId; }
    void SetRefId(uint32_t id) { m_refId = id; }

private:
    // Bounded and terminated; null reads as "".
    static void Copy(char* field, size_t capacity, const char* text);

    uint32_t m_packageType = 0;
    uint32_t m_productType = 0;
    // A zero-filled array is an empty, terminated string, so the getter gives valid text before
    // the first set.
    char m_version[ZOA_MAX_NAME] = {};
    uint32_t m_absVersion = 0;
    char m_serverName[ZOA_MAX_NAME] = {};
    uint16_t m_port = 0;
    char m_url[ZOA_MAX_NAME] = {};
    char m_releaseNotesUrl[ZOA_MAX_NAME] = {};
    char m_sha256[ZOA_MAX_NAME] = {};
    // 64 bits wide, so sizes of 4 GiB and more are kept whole.
    uint64_t m_fileSize = 0;
    // File and directory texts get ZOA_MAX_PATH and the other texts ZOA_MAX_NAME. A size can
    // change here alone, as the setters take it from the array.
    char m_localFileName[ZOA_MAX_PATH] = {};
    char m_remoteFileName[ZOA_MAX_PATH] = {};
    char m_remoteDir[ZOA_MAX_PATH] = {};
    char m_ftpServer[ZOA_MAX_NAME] = {};
    char m_ftpUser[ZOA_MAX_NAME] = {};
    char m_ftpPassword[ZOA_MAX_NAME] = {};
    uint32_t m_opCode = 0;
    uint32_t m_refId = 0;
};
