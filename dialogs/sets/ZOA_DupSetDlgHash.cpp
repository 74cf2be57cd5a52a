// The set dialog's content checks: signatures of chosen files and their comparison.
#include "dialogs/sets/ZOA_DupSetDlg.h"
#include "dialogs/sets/ZOA_DupSetFileView.h"
#include "dialogs/shared/GuiFlows.h"
#include "zumgui/hash/ZOA_HashCommand.h"
#include "zumgui/hash/ZOA_HashDlg.h"
#include "zumgui/hash/ZOA_HashManager.h"
#include "zumgui/hash/ZOA_HashResultsDlg.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_FileCompareDlg.h"

// Runs the content checks on the selected rows' paths: hashing gathers them in a command, asks for
// a signature type, runs the hash manager behind a process window and shows its report, while
// comparing passes them as a list to the compare window.
void ZOA_DupSetDlg::HashSignatures() {
    ZOA_HashCommand command(m_user);
    if (!CurrentSelected()) return;
    for (const QString& path : SelectedPaths())
        command.AddInputFile(path.toUtf8().constData());
    // A missing current row has already ended the method silently, so this message covers a
    // selected current row whose selection still yields no paths.
    if (command.GetInputs()->Count() == 0) {
        norv::ShowInfo(this, "Please, select one or more files.");
        return;
    }
    ZOA_HashDlg types(this);
    if (types.exec() != QDialog::Accepted) return;
    uint32_t type = 0;
    types.GetSignatureType(&type);
    command.SetSignatureType(type);
    ZOA_HashManager manager(m_config, m_user, m_params);
    if (!manager.Init(&command) || !manager.StartProcess()) return;
    norv::RunProcessWindow(this, nullptr, m_config, m_user, m_params, &manager, "Hash Signatures", 1);
    // The report is read only once the run has stopped and its thread is joined.
    manager.StopProcess(manager.GetProcessStatus() == ZOA_STATUS_RUNNING ? 1 : 0);
    // The report comes from the manager, which as the earlier local is destroyed after this
    // window.
    ZOA_HashResultsDlg results(this, m_config, m_user, m_params, manager.GetHashReport());
    if (results.UpdateDialog()) results.exec();
}

void ZOA_DupSetDlg::CompareFiles() {
    if (!CurrentSelected()) return;
    ZOA_List<uint32_t> files(0);
    for (const QString& path : SelectedPaths())
        files.AddItemToTail(1u, path.toUtf8().constData());
    if (files.Count() == 0) {
        norv::ShowInfo(this, "Please, select files to compare.");
        return;
    }
    ZOA_FileCompareDlg dialog(this);
    // The window opens only when the comparison reports success.
    if (dialog.CompareFiles(&files)) dialog.exec();
}
