#include "server/ShareAccess.h"

#include "model/ZOA_DupConfigUser.h"
#include "zoa/files/SmbClient.h"
#include "zum/records/ZOA_NetShareList.h"

#include <cstring>

namespace norv {

void ShareAccess::Apply(ZOA_DupConfigUser* config) {
    SmbClient::ClearCredentials();
    for (auto& item : *config->GetNetShares()) {
        const ZOA_NetShareInfo* share = item.GetData();
        if (!share || !*share->GetShareName()) continue;
        if (share->GetUseCustomLogin())
            SmbClient::SetCredentials(share->GetShareName(), share->GetUserName(), share->GetPassword());
        else
            SmbClient::SetCredentials(share->GetShareName(), "", "");
    }
    for (auto& item : *config->GetNetDisks()) {
        const ZOA_NetDisk* disk = item.GetData();
        if (!disk || !*disk->GetShareName()) continue;
        if (disk->GetUseCustomLogin())
            SmbClient::SetCredentials(disk->GetShareName(), disk->GetUserName(), disk->GetPassword());
        else
            SmbClient::SetCredentials(disk->GetShareName(), "", "");
    }
}

void ShareAccess::StripPasswords(ZOA_NetShareList* list) {
    for (auto& item : *list)
        if (ZOA_NetShareInfo* share = item.GetData()) share->SetPassword("");
}

void ShareAccess::KeepStoredPasswords(ZOA_NetShareList* incoming, ZOA_NetShareList* stored) {
    for (auto& item : *incoming) {
        ZOA_NetShareInfo* share = item.GetData();
        ZOA_NetShareInfo* old = nullptr;
        if (!share || *share->GetPassword() || !share->GetUseCustomLogin() ||
            !stored->GetShare(share->GetShareName(), &old) || !old || !old->GetUseCustomLogin() ||
            std::strcmp(old->GetUserName(), share->GetUserName()) != 0)
            continue;
        share->SetPassword(old->GetPassword());
    }
}

} // namespace norv
