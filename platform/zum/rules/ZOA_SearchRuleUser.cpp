/*
 * Supplies the name that an owner rule compares: the owner already carried by the file record if
 * there is one, otherwise a lookup by path. A failed lookup is reported through the context and
 * yields no subject.
 */
#include "zum/rules/ZOA_SearchRuleUser.h"

#include "zoa/files/ZOA_FileOwner.h"

#include <new>

ZOA_SearchRule* ZOA_SearchRuleUser::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleUser(user, kind);
}

bool ZOA_SearchRuleUser::GetSubject(const norv::RuleFile& file, norv::RuleContext& ctx, std::string& storage,
                                    std::string_view* subject) {
    const bool group = GetRuleType() == ZOA_RULE_KIND_GROUP;
    // Group rules skip this shortcut, since the record's owner is a user name.
    if (!group && !file.owner.empty()) {
        *subject = file.owner;
        return true;
    }
    if (file.fullPath.empty() || file.fullPath.size() >= ZOA_MAX_PATH) {
        ctx.Fail(ZOA_ERR_FILE_OPERATION);
        return false;
    }
    std::string path(file.fullPath);
    char name[ZOA_MAX_NAME];
    uint32_t error = 0;
    int ok = group ? ZOA_GetFileGroup(path.c_str(), name, sizeof name, &error)
                   : ZOA_GetFileUser(path.c_str(), name, sizeof name, &error);
    if (ok) {
        // The subject will point into storage, because name ends with this call.
        storage = name;
    } else if (error == ZOA_ERR_UNKNOWN_OWNER) {
        storage = "Unknown";
    } else {
        ctx.Fail(error ? error : ZOA_ERR_FILE_OPERATION);
        return false;
    }
    *subject = storage;
    return true;
}
