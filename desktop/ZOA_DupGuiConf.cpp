// The user's configuration from the window: sounds, plug-ins, the advanced options and what they
// switch (file-manager action, crash log, close confirmation, tool bar), and back-up and restore
// of the whole configuration to a ".kvx" file.
//
// A back-up carries no stored password unless the user asks for them: a copy of the file may
// travel further than the configuration itself. Restore stops a running search first, since it
// replaces what the engine reads and clears the engine's data.
#include "desktop/ZOA_DupGui.h"

#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/config/ZUM_ShellExtension.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/window/ZOA_SoundListDlg.h"
#include "zumgui/window/ZUM_OptionsDlg.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QToolBar>

#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// Changes the live configuration through working copies and passes the result on to whatever
// depends on it. The sound and options handlers edit a clone and copy it back to m_userConfig only
// when the dialog is accepted. Back-up serializes m_userConfig into a ZOA_ConfigObj tree and saves
// that; restore loads such a tree, checks it and reads it back into m_userConfig. The option named
// here is a lookup key shared by AdvancedOptions, which notices a change and undoes it on failure,
// and UpdateShellExtension, which carries it out.
const char* kShellOption = "Enable Windows Shell Extension";

// Blanks every text field whose name holds "Password" in the whole tree.
void LeaveOutPasswords(ZOA_ConfigObj* obj) {
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        // Nested objects are walked recursively, so a login is found at whatever depth it sits.
        // The match ignores case and may fall anywhere in the name: "MailPassword" and "PASSWORD2"
        // both qualify. Fields of another kind than text keep their value.
        if (field->IsObject())
            LeaveOutPasswords(static_cast<ZOA_ConfigObj*>(field));
        else if (field->GetKind() == ZOA_FIELD_TEXT && strcasestr(field->GetName(), "password"))
            field->SetTextValue("");
    }
}

// The user's directory, or the system disk when there is none.
QString UserDirectory() {
    char dir[4096] = {};
    if (!ZOA_GetUserDir(dir, sizeof dir)) ZOA_GetSystemDisk(dir, sizeof dir);
    return QString::fromUtf8(dir);
}

} // namespace

void ZOA_DupGui::NotificationSounds() {
    // The dialog edits a clone, so cancelling leaves the stored list as it was. The clone is
    // released with Destroy() instead of delete, hence the deleter, which unique_ptr skips when
    // the pointer is null.
    std::unique_ptr<ZOA_SoundList, void (*)(ZOA_SoundList*)> copy(m_userConfig.GetSoundList()->Clone(),
                                                                  [](ZOA_SoundList* l) { l->Destroy(); });
    if (!copy) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot copy sound list");
        return;
    }
    // Declared after the clone it points to, so it is destroyed before the clone.
    ZOA_SoundListDlg dialog(this, copy.get());
    dialog.UpdateSoundsView();
    if (dialog.exec() == QDialog::Accepted) m_userConfig.GetSoundList()->SetContents(copy.get());
}

void ZOA_DupGui::AdvancedOptions() {
    // Read before the dialog opens: it shows later whether the option changed, and it is the value
    // to go back to if the change fails.
    const int shellBefore = m_userConfig.GetAdvancedOption(kShellOption);
    std::unique_ptr<ZOA_DupConfigUser, void (*)(ZOA_DupConfigUser*)> copy(
        m_userConfig.Clone(GetConfig()), [](ZOA_DupConfigUser* c) { c->Destroy(); });
    if (!copy) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot copy user configuration");
        return;
    }
    ZUM_OptionsDlg dialog(this, GetConfig(), copy.get(), GetParams(), 191, 0xFFFFFFFFu);
    dialog.FillDialog();
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.UpdateConfig();
    m_userConfig.SetConfig(GetConfig(), copy.get(), 3);
    copy.reset();
    // Runs before SaveConfig so that the saved value follows the outcome. If the option goes from
    // 0 to 1 and the registration fails, it is set back to 0 and 0 is what gets saved. An
    // unchanged option skips the registration altogether.
    if (m_userConfig.GetAdvancedOption(kShellOption) != shellBefore && !UpdateShellExtension())
        m_userConfig.SetAdvancedOption(kShellOption, shellBefore);
    if (!m_userConfig.SaveConfig()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot save user configuration");
        return;
    }
    if (m_userConfig.GetAdvancedOption("Enable Crash Log File"))
        m_userConfig.GetCrashLog()->Init(GetConfig(), &m_userConfig);
    ApplyUserOptions();
    if (m_toolBar) m_toolBar->setVisible(m_userConfig.GetAdvancedOption("Show Main Toolbar") != 0);
}

// Brings the system in line with the option as it now stands in m_userConfig, so the new value
// must be stored before the call. Returns 1 when the two agree and 0 after telling the user or the
// report why they do not; the caller then restores the option.
int ZOA_DupGui::UpdateShellExtension() {
    uint32_t error = 0;
    const uint32_t product = GetConfig()->GetProductType();
    if (m_userConfig.GetAdvancedOption(kShellOption)) {
        if (ZUM_RegisterShellExtension(product, GetConfig()->GetRootDir(), "Find Duplicates ...",
                                       "duplicates", &error))
            return 1;
        if (error == ZUM_ERR_SHELL_PERMISSION)
            norv::ShowMessage(this, norv::MessageKind::Warning, "Error",
                              "Not enough permissions to enable the shell extension.\nStart the program as "
                              "Administrator and try again.");
        else
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot register shell extension (ERR:%ld)", long(error));
        return 0;
    }
    // Finding nothing to unregister is the state asked for, so that error counts as success.
    if (ZUM_UnregisterShellExtension(product, &error) || error == ZUM_ERR_SHELL_NOT_REGISTERED) return 1;
    if (error == ZUM_ERR_SHELL_PERMISSION)
        norv::ShowMessage(this, norv::MessageKind::Warning, "Error",
                          "Not enough permissions to disable the shell extension.\nStart the program as "
                          "Administrator and try again.");
    else
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot unregister shell extension (ERR:%ld)", long(error));
    return 0;
}

void ZOA_DupGui::BackupConfiguration() {
    ZOA_ConfigObj backup(ZUM_USER_CONFIG_OBJECT);
    const QString proposal = UserDirectory() + "/" +
                             QString::fromUtf8(ZUM_GetProductName(GetConfig()->GetProductType())) +
                             " Config.kvx";
    const QString chosen = QFileDialog::getSaveFileName(this, "Export Configuration", proposal, "(*.kvx)");
    if (chosen.isEmpty()) return;
    // Comes before Serialize, so that what it puts into the configuration is part of the back-up.
    SaveGuiConfig();
    if (!m_userConfig.Serialize(&backup)) return;
    const int withPasswords =
        norv::ShowMessage(this, norv::MessageKind::Question, "Message",
                          "Include the stored passwords (e-mail, database, server and network drive "
                          "logins) in the backup file?",
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    // Only the serialized tree is changed, not m_userConfig. Any answer other than Yes leads here.
    if (!withPasswords) LeaveOutPasswords(&backup);
    char path[4096] = {};
    ZOA_NormalizePath(chosen.toUtf8().constData(), path, sizeof path, 1);
    uint32_t error = 0;
    // An empty path skips Save and ends in the error report. RestoreConfiguration gives Load the
    // same ZOA_GetDck() value, so the two calls have to change together.
    if (path[0] && backup.Save(path, ZOA_GetDck(), &error))
        norv::ShowInfo(this, "Product configuration exported.");
    else
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot export product configuration");
}

// Everything that can be refused comes first: the running search, the warning, the file choice,
// the load and the type checks. Up to that point a return leaves m_userConfig unchanged.
void ZOA_DupGui::RestoreConfiguration() {
    ZOA_ConfigObj restored(ZUM_USER_CONFIG_OBJECT);
    const QString start = UserDirectory();
    if (!StopSearchIfRunning()) return;
    if (norv::ShowMessage(
            this, norv::MessageKind::Warning, "Warning",
            "The current product configuration will be lost.\nAre you sure you want to continue?",
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const QString chosen = QFileDialog::getOpenFileName(this, "Import Configuration", start, "(*.kvx)");
    if (chosen.isEmpty()) return;
    char path[4096] = {};
    ZOA_NormalizePath(chosen.toUtf8().constData(), path, sizeof path, 1);
    uint32_t error = 0;
    if (!path[0] || !restored.Load(path, ZOA_GetDck(), &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Error loading configuration file - %s", path);
        return;
    }
    uint32_t fileType = 0, productType = 0;
    // A missing field is rejected like a wrong one. The product type must match too, so a back-up
    // from another product is not read into this one.
    if (!restored.GetField("FileType", &fileType) || fileType != ZUM_USER_CONFIG_FILE_TYPE ||
        !restored.GetField("ProductType", &productType) || productType != GetConfig()->GetProductType()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "The specified configuration file is invalid.");
        return;
    }
    // The feeder and the classifier of the last search may still read its sets and the custom
    // rules: they stop before the rules are replaced and the engine frees the sets.
    StopDisplay();
    ResetCls();
    if (!m_userConfig.Deserialize(GetConfig(), &restored, ZOA_DUPCONF_ALL)) {
        // The display and the classifier were stopped above, so both are started again for the
        // results still in the window. After a successful restore the report is cleared instead,
        // and only the display restarts.
        RestartDisplay();
        ClassifyDupSets();
        return;
    }
    ClearCurrentReport();
    if (!m_userConfig.SaveConfig()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to save product configuration file.");
        return;
    }
    ApplyUserOptions();
    RestartDisplay();
    UpdateTotals();
    // The profiles were replaced: the panes show the restored ones.
    if (m_sideBar) {
        m_sideBar->UpdateCommandViews();
        m_sideBar->UpdateInputViews();
    }
    norv::ShowInfo(this, "Product configuration imported.");
}
