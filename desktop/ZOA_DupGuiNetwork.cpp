// Network search and network drives: finding the servers and shares of the network and searching
// the chosen shares, and connecting SMB shares as the user's network drives. The enumeration and
// the connections run on the platform's threads while their progress windows are up; nothing of
// them outlives the operation but the profile's inputs and the drive list.
#include "desktop/ZOA_DupGui.h"

#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zum/net/ShareCredentials.h"
#include "zum/net/ZOA_NetDiskManager.h"
#include "zum/net/ZOA_NetEnumManager.h"
#include "zum/records/ZOA_NetShareList.h"
#include "zumgui/network/ZOA_ConnectNetworkDriveDlg.h"
#include "zumgui/network/ZOA_NetDiskListDlg.h"
#include "zumgui/network/ZOA_NetEnumDlg.h"
#include "zumgui/network/ZOA_NetEnumModeDlg.h"
#include "zumgui/network/ZOA_NetworkDlg.h"
#include "zumgui/network/ZOA_SharesDlg.h"
#include "zumgui/progress/ZOA_ProgressDlg.h"
#include "zumgui/text/GuiMessage.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Threads of a whole-network enumeration: the processors, at most 4.
uint32_t NetworkThreads() {
    // 16 processors give 4 threads, 2 give 2, and a count of 0 still gives 1.
    return std::clamp<uint32_t>(ZOA_GetCpuCount(), 1, 4);
}

} // namespace

// Hands over the accounts of the saved shares and of the network drives. It has to run again after
// either list changes, and before the network is enumerated.
int ZOA_DupGui::ApplyShareAccess() {
    norv::ApplyShareCredentials(m_userConfig.GetNetShares());
    ZOA_NetDiskManager::ApplyCredentials(m_userConfig.GetNetDisks());
    return 1;
}

// Runs in stages: the mode, the enumeration under its progress window, the choice of shares, then
// a search of them with the current profile. Leaving at one of the dialogs returns before the
// profile is touched. The list holds pointers to shares found through the manager, which is
// declared first and therefore destroyed last.
void ZOA_DupGui::FindNetworkDuplicates() {
    auto manager = std::make_unique<ZOA_NetEnumManager>();
    ZOA_List<ZOA_NetEnumShare*> shares(0);
    // Asks the user when a search is running; a refusal leaves that search going and ends this
    // call.
    if (!StopSearchIfRunning()) return;
    ZOA_NetEnumModeDlg modeDlg(this);
    modeDlg.FillDialog(0, 0);
    if (modeDlg.exec() != QDialog::Accepted) return;
    uint32_t view = 0, mode = 0;
    modeDlg.GetData(&view, &mode);
    // The hosts of the user's shares and drives are servers of the network too.
    ApplyShareAccess();
    if (!manager->EnumNetwork()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::FindNetworkDuplicates: cannot enumerate network servers.");
        return;
    }
    if (!manager->StartProcess(mode, NetworkThreads(), "Searching Servers and NAS Storage Devices ...")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::FindNetworkDuplicates: cannot init net enum manager.");
        return;
    }
    {
        // The block takes the progress window down before the manager is stopped and the next
        // dialog opens. On a cancel the unique_ptr disposes of the manager.
        ZOA_NetEnumDlg progress(this, manager.get(), 0, 1);
        if (!progress.StartProcess()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::FindNetworkDuplicates: cannot init progress dialog.");
            return;
        }
        if (progress.exec() != QDialog::Accepted) return;
    }
    manager->StopAll();
    manager->SelectAllServers(1);
    manager->SelectAllShares(1);
    const char* icon = ":/images/norvwin_16px.png";
    const char* button = "Duplicates ...";
    const char* title = "Find Duplicate Files ...";
    if (view == 0 || view == 1) {
        std::unique_ptr<ZOA_SharesDlg> picker;
        // View 1 picks through ZOA_NetworkDlg and view 0 through the plainer ZOA_SharesDlg. The
        // first derives from the second, so both are filled and read by the same calls below.
        if (view == 1)
            picker = std::make_unique<ZOA_NetworkDlg>(this, &m_config, &m_userConfig, manager.get(), icon,
                                                      button, title);
        else
            picker = std::make_unique<ZOA_SharesDlg>(this, &m_config, &m_userConfig, manager.get(), icon,
                                                     button, title);
        picker->FillDialog();
        if (picker->exec() != QDialog::Accepted || !picker->GetSelectedShares(&shares)) return;
    }
    // With both flags cleared, StartSearch opens the profile editor, where the user sees the
    // chosen shares before the search begins.
    m_startedWithoutEditor = 0;
    m_commandLineRun = 0;
    ZOA_DupCommand* target = nullptr;
    // The profile selected in the side bar comes first; without one, the current profile or the
    // default is used.
    if (!m_sideBar || !m_sideBar->GetCurrentCommand(&target) || !target) target = CurrentOrDefaultProfile();
    if (!target) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::FindNetworkDuplicates: Cannot access the default profile");
        return;
    }
    // The shares replace the profile's inputs instead of joining them, and shares that are not
    // available are left out.
    target->GetInputs()->Clear();
    for (ZOA_ListItem<ZOA_NetEnumShare*>& item : shares) {
        const ZOA_NetEnumShare* share = item.GetData();
        if (share->GetAvailable()) target->AddInputDir(share->GetPath());
    }
    m_profileToRun = int(target->GetId());
    if (m_sideBar)
        m_sideBar->SelectCommand(target->GetId(), 1);
    else
        m_currentProfileId = m_profileToRun;
    // Queued, so the search begins after this method has returned and released the manager and its
    // dialogs.
    QTimer::singleShot(0, this, &ZOA_DupGui::DoProcess);
}

// The dialog edits the configuration's own drive list. Its result is not needed: the accounts are
// applied again however it was closed.
void ZOA_DupGui::ManageNetworkDrives() {
    ZOA_NetDiskListDlg dialog(this, &m_config, &m_userConfig, m_userConfig.GetNetDisks());
    dialog.FillDialog();
    dialog.exec();
    ApplyShareAccess();
}

// Connects first and touches the drive list only after success, so a cancelled or failed attempt
// leaves no entry behind. The disk is declared before the manager and the progress window that
// work with it, and so outlives both.
void ZOA_DupGui::ConnectNetworkDrive() {
    auto disk = std::make_unique<ZOA_NetDisk>();
    {
        ZOA_ConnectNetworkDriveDlg dialog(this, &m_config, &m_userConfig);
        if (dialog.exec() != QDialog::Accepted || !dialog.GetData(disk.get())) return;
    }
    ZOA_NetDiskManager manager;
    if (!manager.StartProcess(1)) return;
    if (!manager.ConnectDisk(disk.get())) {
        manager.StopAll();
        return;
    }
    ZOA_ProgressDlg progress(this, disk->GetProgressObj(), 0, 0);
    if (!progress.StartProcess() || progress.exec() != QDialog::Accepted) {
        manager.StopAll();
        // The window closes as soon as the connect fails: say why, or the user sees nothing.
        if (disk->GetProgressObj()->GetProcessStatus() == ZOA_STATUS_ERROR)
            norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                              QString::fromUtf8(disk->GetProgressObj()->GetStatusString()));
        return;
    }
    manager.StopAll();
    ZOA_NetDiskList* disks = m_userConfig.GetNetDisks();
    ZOA_NetDisk* known = nullptr;
    // A share that is listed already is updated in place, so connecting it twice makes no second
    // entry. Its id and listed share name are kept aside because SetContent takes over the new
    // disk's content.
    if (disks->GetDiskNoCase(disk->GetShareName(), &known) && known) {
        // The same share again: its entry comes first and takes the new name and account.
        const uint32_t id = known->GetDiskId();
        const std::string listed = known->GetShareName();
        known->SetContent(disk.get());
        known->SetDiskId(id);
        known->SetShareName(listed.c_str());
        disks->MoveDiskToHead(id);
    } else {
        // Ids start at 1, and those in use are skipped: with a next id of 3 while 3 and 4 are
        // taken, the drive gets 5 and the stored next id becomes 6.
        uint32_t id = std::max<uint32_t>(disks->GetNextDiskId(), 1);
        while (disks->GetListItem(id))
            ++id;
        disk->SetDiskId(id);
        // The list gets a copy, as the original belongs to this method. Once added, the copy is
        // the list's; if adding fails it has to be destroyed here.
        ZOA_NetDisk* copy = disk->Clone();
        if (!copy || !disks->AddDisk(copy)) {
            if (copy) copy->Destroy();
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::ConnectNetworkDrive: cannot add the network drive");
            return;
        }
        disks->SetNextDiskId(id + 1);
    }
    // Makes the new account usable for searches at once, without a restart.
    ApplyShareAccess();
}
