/*
 * Hands the configured share and network drive accounts to the process's back-ends, and blanks or
 * restores passwords in share lists exchanged with clients.
 */
#include "server/ShareAccess.h"

#include "model/ZOA_DupConfigUser.h"
#include "zoa/files/SmbClient.h"
#include "zum/net/ShareCredentials.h"
#include "zum/net/ZOA_NetDiskManager.h"
#include "zum/records/ZOA_NetShareList.h"

#include <cstring>

namespace norv {

void ShareAccess::Apply(ZOA_DupConfigUser* config) {
    ApplyShareCredentials(config->GetNetShares());
    ZOA_NetDiskManager::ApplyCredentials(config->GetNetDisks());
}

void ShareAccess::StripPasswords(ZOA_NetShareList* list) {
    for (auto& item : *list)
        if (ZOA_NetShareInfo* share = item.GetData()) share->SetPassword("");
}

void ShareAccess::KeepStoredPasswords(ZOA_NetShareList* incoming, ZOA_NetShareList* stored) {
    for (auto& item : *incoming) {
        ZOA_NetShareInfo* share = item.GetData();
        ZOA_NetShareInfo* old = nullptr;
        // The stored password is reused only if both sides have a custom login with exactly the
        // same user name; otherwise it would end up with a different account.
        if (!share || *share->GetPassword() || !share->GetUseCustomLogin() ||
            !stored->GetShare(share->GetShareName(), &old) || !old || !old->GetUseCustomLogin() ||
            std::strcmp(old->GetUserName(), share->GetUserName()) != 0)
            continue;
        share->SetPassword(old->GetPassword());
    }
}

} // namespace norv
