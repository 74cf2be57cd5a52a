/*
 * Copies one user account, moves it to and from a configuration object, and wipes the password
 * when the object ends. Each object has a password buffer of its own, so a copy is wiped by its
 * own destructor, independently of its source.
 */
#include "zum/records/ZOA_ZumUser.h"

#include "zum/records/RecordForm.h"

#include <cstring>
#include <strings.h>

ZOA_ZumUser::ZOA_ZumUser(const ZOA_ZumUser& other) : ZOA_Object() {
    *this = other;
}

ZOA_ZumUser& ZOA_ZumUser::operator=(const ZOA_ZumUser& other) {
    if (this == &other) return *this;
    m_valid = other.m_valid;
    m_userId = other.m_userId;
    std::memcpy(m_userName, other.m_userName, sizeof m_userName);
    // Copying the full array overwrites every byte of the old password, even when the new one is
    // shorter.
    std::memcpy(m_password, other.m_password, sizeof m_password);
    m_permissions = other.m_permissions;
    return *this;
}

ZOA_ZumUser::~ZOA_ZumUser() {
    // A plain memset could be dropped by the compiler, as the buffer is not read again;
    // explicit_bzero is not.
    explicit_bzero(m_password, sizeof m_password);
}

void ZOA_ZumUser::SetUserName(const char* name) {
    norv::CopyText(m_userName, sizeof m_userName, name);
}

void ZOA_ZumUser::SetPassword(const char* password) {
    norv::CopyText(m_password, sizeof m_password, password);
}

int ZOA_ZumUser::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return obj->AddField("UserId", m_userId) && obj->AddField("UserName", m_userName) &&
                   obj->AddField("Password", m_password) && obj->AddField("Permissions", m_permissions)
               ? 1
               : 0;
}

int ZOA_ZumUser::Deserialize(ZOA_ConfigObj* obj) {
    // A null obj leaves the account unchanged; it is the only case that gives 0.
    if (!obj) return 0;
    obj->GetField("UserId", &m_userId);
    norv::ReadRecordText(obj, "UserName", m_userName, sizeof m_userName);
    norv::ReadRecordText(obj, "Password", m_password, sizeof m_password);
    obj->GetField("Permissions", &m_permissions);
    return 1;
}
