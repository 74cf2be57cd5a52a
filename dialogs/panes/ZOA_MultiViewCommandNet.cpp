// The directories pane's network entries: shares picked from an enumeration of the network, of
// hosts the user names, or of servers picked from the network, added as directory inputs. Each
// operation owns its enumeration for its own duration only.
#include "dialogs/panes/ZOA_MultiViewCommand.h"

#include "dialogs/panes/SideBarHost.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/commands/ZUM_Command.h"
#include "zum/net/ZOA_NetEnumManager.h"
#include "zumgui/network/ZOA_NetEnumDlg.h"
#include "zumgui/network/ZOA_NetEnumSharesDlg.h"
#include "zumgui/network/ZOA_NetServersDlg.h"
#include "zumgui/network/ZOA_NetSharesDlg.h"
#include "zumgui/network/ZOA_SharesBrowseDlg.h"
#include "zumgui/text/GuiMessage.h"

#include <algorithm>
#include <memory>

namespace {

// Runs the prepared enumeration under its progress window; true when it completed.
bool RunEnumeration(QWidget* parent, ZOA_NetEnumManager* manager, uint32_t mode, uint32_t threads,
                    const char* text, int multiHost, const char* caller, const char* dialogFailure) {
    // The caller must have queued its work on the manager with EnumNetwork, EnumServers or
    // EnumShares before this starts it. The caller name and the failure text are used for the log
    // alone.
    if (!manager->StartProcess(mode, threads, text)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewCommand::%s: cannot init net enum manager.", caller);
        return false;
    }
    ZOA_NetEnumDlg progress(parent, manager, multiHost, 1);
    if (!progress.StartProcess()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewCommand::%s: %s", caller, dialogFailure);
        return false;
    }
    // exec blocks until the progress window closes. Any result but Accepted gives false, and the
    // callers then leave without adding an input.
    return progress.exec() == QDialog::Accepted;
}

} // namespace

void ZOA_MultiViewCommand::AddNetworkShares() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    // Declared before the dialogs that take its raw pointer, so it is destroyed after them on
    // every way out.
    auto manager = std::make_unique<ZOA_NetEnumManager>();
    if (!manager->EnumNetwork()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_MultiViewCommand::AddNetworkShares: cannot enumerate network servers.");
        return;
    }
    // Uses one thread per processor within 1 to 4: 2 processors give 2 threads, 16 give 4.
    if (!RunEnumeration(m_pane, manager.get(), 0, std::clamp<uint32_t>(ZOA_GetCpuCount(), 1, 4),
                        "Searching Servers and NAS Storage Devices ...", 0, "AddNetworkShares",
                        "cannot init progress dialog."))
        return;
    // The enumeration is stopped before its results are marked and shown, so that the dialog works
    // on lists that no longer grow.
    manager->StopAll();
    manager->SelectAllServers(1);
    manager->SelectAllShares(1);
    ZOA_SharesBrowseDlg dialog(m_pane, m_window->HostConfig(), m_window->HostUserConfig(), manager.get());
    dialog.FillDialog();
    ZOA_List<uint32_t> paths(0);
    if (dialog.exec() != QDialog::Accepted || !dialog.GetSelectedShares(&paths)) return;
    // Shares are stored as inputs of kind 0, like local directories; those already in the profile
    // are skipped.
    for (ZOA_ListItem<uint32_t>& path : paths)
        if (!ZUM_Command::IsInputExists(command->GetInputs(), 0, path.GetName()))
            command->AddInput(0, path.GetName());
    Changed();
}

void ZOA_MultiViewCommand::AddServers() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    ZOA_NetEnumSharesDlg dialog(m_pane, "Enter One or More Host Names or IP Addresses");
    dialog.FillDialog();
    if (dialog.exec() != QDialog::Accepted) return;
    uint32_t mode = 0;
    char text[520] = {};
    dialog.GetData(&mode, text, sizeof text);
    if (!text[0]) return;
    ZOA_List<uint32_t> hosts(0);
    char host[ZOA_MAX_NAME] = {};
    // Carries the reading position from one ZOA_GetToken3 call to the next, so it must start at 0
    // and stay outside the loop.
    size_t position = 0;
    // Semicolon, comma and space separate hosts: "nas1; nas2,nas3" gives three. Empty tokens, as
    // between a semicolon and a space, are dropped. The count taken before an item is added
    // numbers the hosts 0, 1, 2.
    while (ZOA_GetToken3(text, &position, host, sizeof host, ";, "))
        if (host[0]) hosts.AddItemToTail(hosts.Count(), host);
    // The signal is sent when the user accepted the pick of shares; a cancelled or failed
    // enumeration leaves the panes as they are.
    if (hosts.Count() && EnumNetworkShares(mode, &hosts, command)) Changed();
}

// Works in two rounds: the first finds servers for the user to pick from, the second lists the
// shares of those picked, with a manager of its own inside EnumNetworkShares.
void ZOA_MultiViewCommand::AddNetwork() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    auto manager = std::make_unique<ZOA_NetEnumManager>();
    if (!manager->EnumServers()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewCommand::AddNetwork: cannot enumerate servers.");
        return;
    }
    if (!RunEnumeration(m_pane, manager.get(), 0, 1, "Searching Servers and NAS Storage Devices ...", 0,
                        "AddNetwork", "cannot init net enum dialog."))
        return;
    manager->StopAll();
    uint32_t mode = 0;
    {
        // The block ends the dialog's life before the manager it points to is cleared below; mode
        // is declared outside because the second round needs it.
        ZOA_NetServersDlg dialog(m_pane, manager.get());
        dialog.FillDialog();
        if (dialog.exec() != QDialog::Accepted) return;
        dialog.GetData(&mode);
    }
    // The names are collected here because ClearAll comes before the second round, which works
    // from this list alone.
    ZOA_List<uint32_t> hosts(0);
    for (ZOA_ListItem<ZOA_NetEnumServer*>& item : *manager->GetServerList())
        if (item.GetData()->GetSelected()) hosts.AddItemToTail(hosts.Count(), item.GetData()->GetName());
    if (!hosts.Count()) {
        norv::ShowInfo(m_pane, "Select at least one server or NAS storage device.");
        return;
    }
    manager->ClearAll();
    if (EnumNetworkShares(mode, &hosts, command)) Changed();
}

int ZOA_MultiViewCommand::EnumNetworkShares(uint32_t mode, ZOA_List<uint32_t>* hosts,
                                            ZOA_DupCommand* profile) {
    if (!hosts || !profile) return 0;
    auto manager = std::make_unique<ZOA_NetEnumManager>();
    for (ZOA_ListItem<uint32_t>& host : *hosts) {
        // Queues the hosts before anything is started. One host that cannot be queued ends the
        // whole operation, and the shares of the others are not offered either.
        if (!manager->EnumShares(host.GetName())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_MultiViewCommand::EnumNetworkShares: cannot enumerate shares for server - %s",
                       host.GetName());
            return 0;
        }
    }
    // Must be at least 1, because it is the upper bound of the clamp below and a bound under the
    // lower one is undefined; both callers check for an empty list first. With 8 processors, 3
    // hosts get 3 threads and 20 hosts get 8.
    const uint32_t count = hosts->Count();
    if (!RunEnumeration(m_pane, manager.get(), mode, std::clamp<uint32_t>(ZOA_GetCpuCount(), 1, count),
                        "Searching Network Shares ...", count > 1 ? 1 : 0, "EnumNetworkShares",
                        "cannot init progress dialog."))
        return 0;
    manager->StopAll();
    // Servers and shares are marked as selected before the dialog is filled, so the user starts
    // from a full selection.
    manager->SelectAllServers(1);
    manager->SelectAllShares(1);
    ZOA_List<ZOA_NetEnumShare*> shares(0);
    if (!manager->FillShareList(&shares)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewCommand::EnumNetworkShares: cannot fill share list.");
        return 0;
    }
    ZOA_NetSharesDlg dialog(m_pane, manager.get(), &shares);
    dialog.FillDialog();
    if (dialog.exec() != QDialog::Accepted) return 0;
    // The user's marks are read back from the share objects. A share that is selected but not
    // available is left out without a message, and 1 is returned even if no share was added.
    for (ZOA_ListItem<ZOA_NetEnumShare*>& item : shares) {
        const ZOA_NetEnumShare* share = item.GetData();
        if (share->GetSelected() && share->GetAvailable() &&
            !ZUM_Command::IsInputExists(profile->GetInputs(), 0, share->GetPath()))
            profile->AddInput(0, share->GetPath());
    }
    return 1;
}
