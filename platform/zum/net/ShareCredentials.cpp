/*
 * Replaces the share back-end's accounts with those of a share list; the list itself must not be
 * null.
 */
#include "zum/net/ShareCredentials.h"

#include "zoa/files/SmbClient.h"
#include "zum/records/ZOA_NetShareList.h"

namespace norv {

void ApplyShareCredentials(ZOA_NetShareList* shares) {
    SmbClient::ClearCredentials();
    for (auto& item : *shares) {
        const ZOA_NetShareInfo* share = item.GetData();
        // Items without a record or with an empty share name are passed over.
        if (!share || !*share->GetShareName()) continue;
        if (share->GetUseCustomLogin())
            SmbClient::SetCredentials(share->GetShareName(), share->GetUserName(), share->GetPassword());
        else
            SmbClient::SetCredentials(share->GetShareName(), "", "");
    }
}

} // namespace norv
