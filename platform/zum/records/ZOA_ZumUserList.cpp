/*
 * Adds, stores, reloads and prints user accounts. An account enters the list under its own name
 * and id; storing writes the next user id first and then one child object per account through the
 * record-list helpers. Reloading starts from an empty list, so it replaces accounts and never
 * merges them.
 */
#include "zum/records/ZOA_ZumUserList.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/text/Utf8.h"

#include <cinttypes>

int ZOA_ZumUserList::AddUser(ZOA_ZumUser* user) {
    if (!user) return 0;
    return AddItemToTail(user, user->GetUserName(), user->GetUserId());
}

int ZOA_ZumUserList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj || !obj->AddField("NextUserId", m_nextUserId)) return 0;
    return norv::WriteRecordList(
        *this, obj, [](const ZOA_ZumUser* user, ZOA_ConfigObj* child) { return user->Serialize(child); });
}

int ZOA_ZumUserList::Deserialize(ZOA_ConfigObj* obj) {
    ClearAll();
    if (!obj) return 0;
    // The result is not tested, so an object without this field can still load its accounts.
    obj->GetField("NextUserId", &m_nextUserId);
    int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_ZumUser(); },
        [](ZOA_ZumUser* user, ZOA_ConfigObj* child) { return user->Deserialize(child); });
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ZumUserList::Deserialize: Cannot read user account");
        ClearAll();
    }
    return ok;
}

void ZOA_ZumUserList::Show(FILE* out) const {
    if (!out) return;
    std::fprintf(out, "%-10s %-32s %s\n", "User Id", "User Name", "Permissions");
    for (const ZOA_ListItem<ZOA_ZumUser*>& item : *this) {
        const ZOA_ZumUser* user = item.GetData();
        if (!user) continue;
        // The widths are minimums: a name longer than 32 bytes moves the permissions to the right
        // and is not cut.
        std::fprintf(out, "%-10" PRIu32 " %-32s 0x%08" PRIX32 "\n", user->GetUserId(),
                     norv::EscapeControlText(user->GetUserName()).c_str(), user->GetPermissions());
    }
    std::fprintf(out, "Total user accounts: %" PRIu32 "\n", Count());
}
