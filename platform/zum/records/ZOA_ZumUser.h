// One user account of a server. The password lives here only while the user configuration holds
// the account; it is written only into the configuration's keyed store and never shown.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

class ZOA_ZumUser : public ZOA_Object {
public:
    ZOA_ZumUser() { m_valid = 1; }
    ZOA_ZumUser(const ZOA_ZumUser& other);
    ZOA_ZumUser& operator=(const ZOA_ZumUser& other);
    ~ZOA_ZumUser() override;

    uint32_t GetUserId() const { return m_userId; }
    void SetUserId(uint32_t id) { m_userId = id; }
    const char* GetUserName() const { return m_userName; }
    void SetUserName(const char* name);
    const char* GetPassword() const { return m_password; }
    void SetPassword(const char* password);
    uint32_t GetPermissions() const { return m_permissions; }
    void SetPermissions(uint32_t permissions) { m_permissions = permissions; }

    // Fields "UserId", "UserName", "Password", "Permissions".
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_userId = 0;
    char m_userName[ZOA_MAX_NAME] = {};
    char m_password[ZOA_MAX_NAME] = {};
    uint32_t m_permissions = 0;
};
