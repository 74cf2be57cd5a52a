/*
 * Holds a user's search configuration and moves it between memory and its stored file while
 * guarding that file against loss. Writing goes through Serialize, which SaveConfig and SetConfig
 * share; reading goes through ReadStoredForm, which LoadConfig and Deserialize share, with a
 * LoadState that carries back what had to be dropped. LoadConfig first clears the backup name, the
 * load problem and the permission to replace the file, then the steps after it fill them in, so
 * these describe the last load. The tables at the top supply the default shortcuts, options and
 * key descriptions.
 */
#include "model/ZOA_DupConfigUser.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_SearchRuleCategory.h"
#include "zum/config/ZUM_Config.h"

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace norv {

// One default shortcut; keyCommand is also the index of its text in kDupKeyDescriptions, so 21
// with "F1" is "Open Online Help".
struct DupShortcutRow {
    uint32_t keyCommand;
    const char* key;
};

static const DupShortcutRow kDupConfDesktopShortcuts[] = {
    {1, "F9"},  {2, "F10"},     {3, "F11"},     {4, "F12"},     {5, "F2"},
    {6, "F3"},  {8, "F4"},      {10, "F5"},     {11, "F6"},     {17, "F8"},
    {21, "F1"}, {19, "Ctrl+D"}, {18, "Ctrl+M"}, {20, "Ctrl+L"}, {22, "Ctrl+Q"},
};

// Differs from the desktop table by the commands 12, 13, 15, 16 and 23, which only a server binds,
// and by 19, which only the desktop binds.
static const DupShortcutRow kDupConfServerShortcuts[] = {
    {1, "F9"},      {2, "F10"},     {3, "F11"},     {4, "F12"},     {5, "F2"},
    {6, "F3"},      {8, "F4"},      {10, "F5"},     {11, "F6"},     {17, "F8"},
    {21, "F1"},     {12, "Ctrl+E"}, {15, "Ctrl+N"}, {13, "Ctrl+C"}, {16, "Del"},
    {23, "Ctrl+J"}, {18, "Ctrl+M"}, {20, "Ctrl+L"}, {22, "Ctrl+Q"},
};

struct DupAdvancedOptionRow {
    const char* name;
    int desktopDefault;
    int serverDefault; // -1: not offered on a server
};

// The order here is the order in which GetDefaultAdvancedOptions hands the options out. LoadConfig
// looks up "Enable Crash Log File" by its text, so renaming that row means changing the lookup
// too.
static const DupAdvancedOptionRow kDupAdvancedOptions[] = {
    {"Show Main Toolbar", 1, 1},
    {"Save Last GUI Layout", 0, 0},
    {"Enable Windows Shell Extension", 1, -1},
    {"Auto-Close Successfully Completed Tasks", 1, -1},
    {"Show Confirmation Dialog on Close", 1, -1},
    {"Process System Files", 1, 1},
    {"Detect Recursive Directories", 1, 1},
    {"Add UTF-8 Header to Text and CSV Reports", 0, 0},
    {"Process Directory Links and Junctions", 0, 0},
    {"Show Directory and File Scanning Errors", 0, 0},
    {"Request Admin Scanning Permissions", 0, 0},
    {"Show Duplicate File Sets Signatures", 0, 0},
    {"Abort Operation on Critical Errors", 0, 0},
    {"Enable Crash Log File", 0, 0},
};

// Indexed by key command, 0 to 23. Numbers without a description keep an empty text, since
// removing one would shift all the later ones.
static const char* const kDupKeyDescriptions[] = {
    "",
    "Start Search Operation",
    "Pause Search Operation",
    "Continue Search Operation",
    "Stop Search Operation",
    "Save Duplicate Files Report",
    "Load Duplicate Files Report",
    "",
    "View File Categories Charts",
    "",
    "Open Database Reports Dialog",
    "Open Network Search Dialog",
    "Edit Search Command",
    "Copy Search Command",
    "",
    "Rename Search Command",
    "Delete Search Command",
    "Open Options Dialog",
    "Open Debug Messages Dialog",
    "Open Search Errors Dialog",
    "Switch GUI Layout",
    "Open Online Help",
    "Exit Norvale",
    "Schedule Periodic Search Jobs",
};

// Flushes the directory entry of a new file, so that the file is there after a crash.
static int DupConfSyncDirectory(const std::string& file) {
    // The directory is what stands before the last slash: "conf" gives ".", "/conf" gives "/" and
    // "/a/conf" gives "/a". The root needs its own case because the cut would leave an empty name.
    const size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The errno value is taken before close, which may overwrite it.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Copies a file to a new file (O_EXCL, mode 0600) and flushes it and its directory entry. 0 on
// success, else the errno value of the failure (the partial copy removed); EEXIST when the target
// is there already.
static int DupConfCopyFile(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    // O_EXCL makes the open fail with EEXIST rather than overwrite an earlier backup; KeepBackup
    // relies on that value to try another name. Mode 0600 keeps the copy to its owner, as the file
    // holds passwords.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    std::vector<char> buffer(1 << 16);
    while (error == 0) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // A read interrupted by a signal before it got any data is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        // 0 is the end of the file and leaves error at 0; a negative count is a real failure.
        if (n <= 0) {
            if (n < 0) error = errno;
            break;
        }
        // A write may take less than it was given: of 65536 bytes it may accept 40000, and the
        // next pass then writes the other 25536 from that offset.
        for (ssize_t done = 0; error == 0 && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            // A write of 0 bytes sets no errno, so it becomes EIO; otherwise the loop could spin
            // without progress.
            if (w <= 0)
                error = w < 0 ? errno : EIO;
            else
                done += w;
        }
    }
    if (error == 0 && ::fsync(out) != 0) error = errno;
    // Some file systems report a failed write only at close, so its result counts, but it does not
    // hide an earlier error.
    if (::close(out) != 0 && error == 0) error = errno;
    ::close(in);
    // Flushing the file alone does not secure its name, so the copy counts as made only when the
    // directory is flushed too.
    if (error == 0) error = DupConfSyncDirectory(target);
    // Reached only when this call created the target, so a file that was there before is never
    // removed.
    if (error != 0) ::unlink(target.c_str());
    return error;
}

// Why the stored file cannot be read, as the system tells it: it is opened and read again.
static std::string DupConfReadProblem(const std::string& path, uint32_t code) {
    // A version problem is a matter of content, which opening the file again would not show.
    if (code == ZOA_ERR_CONFIG_VERSION) return "it was written by a newer version";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    struct stat st {};
    // Opening a directory read-only succeeds, so the type is checked separately. EISDIR stands
    // here for anything that is not a regular file, and reading is then skipped.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) error = EISDIR;
    std::vector<char> buffer(1 << 16);
    // Reads to the end and discards the data, because an I/O error may show up only far into the
    // file.
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
    }
    if (fd >= 0) ::close(fd);
    if (error == EISDIR) return "it is not a regular file";
    char text[ZOA_MAX_NAME];
    // The file now reads without trouble, so the system has no reason to give and the text of the
    // load's own error code is used. With an error set, text stays unfilled and is not looked at.
    if (error == 0) ZOA_GetErrorDescr(code, text, sizeof text);
    return std::string("it cannot be read (") + (error ? std::strerror(error) : text) + ")";
}

} // namespace norv

// What a load from the file met, so that nothing is saved over a file that was not read whole.
struct ZOA_DupConfigUser::LoadState {
    // Set by LoadConfig alone. It tells ReadStoredForm that a file stands behind the form and must
    // be copied before a rewrite; forms made in memory leave it false.
    bool fromFile = false;
    // Set when jobs, shares, custom rules or space monitors did not read and were emptied. It
    // stops the automatic save, which would write the file without them.
    bool partsDropped = false;
};

ZOA_DupConfigUser::ZOA_DupConfigUser(ZUM_Config* config, ZOA_ConfigObj* params)
    : ZUM_ConfigUser(config, params) {
    // Profiles may hold category rules (the search wizard makes them).
    ZOA_SearchRuleCategory::Register();
    // The base class's verdict is set aside and m_valid stays 0 until the member lists have been
    // checked as well, so the object counts as valid only when the base and every part do.
    const int baseValid = m_valid;
    m_valid = 0;
    const std::string password = GetInitialPassword();
    SetServerUserName("admin");
    SetConnectUserName("admin");
    SetServerPassword(password.c_str());
    SetConnectPassword(password.c_str());
    SetConnectHostName("localhost");
    SetConnectControlPort(ZUM_GetControlPort(ZUM_PRODUCT_SERVER));
    m_valid = baseValid && m_commandList.IsValid() && m_customRules.IsValid() && m_periodicJobs.IsValid() &&
                      m_spaceMonitors.IsValid() && m_netShares.IsValid() && m_soundList.IsValid() &&
                      m_customConfigs.IsValid()
                  ? 1
                  : 0;
}

ZOA_DupConfigUser::~ZOA_DupConfigUser() = default;

std::string ZOA_DupConfigUser::GetInitialPassword() {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* value = std::getenv("NORVALE_INITIAL_PASSWORD");
    return value ? value : "";
}

// ---- Platform questions ----

int ZOA_DupConfigUser::ValidateShortcuts(uint32_t productType, int reset) {
    // Clearing first makes a reset exact: shortcuts outside the table go too. Without reset the
    // present ones stay and the flag is passed on to ValidateShortcut for each row.
    if (reset) ClearShortcuts();
    if (ZUM_IsServer(productType)) {
        for (const norv::DupShortcutRow& row : norv::kDupConfServerShortcuts)
            ValidateShortcut(row.keyCommand, row.key, reset);
    } else {
        for (const norv::DupShortcutRow& row : norv::kDupConfDesktopShortcuts)
            ValidateShortcut(row.keyCommand, row.key, reset);
    }
    return 1;
}

const char* ZOA_DupConfigUser::GetKeyDescription(uint32_t keyCommand) {
    // The bound check covers any number from outside the table, such as 24, which gets an empty
    // text.
    return keyCommand < std::size(norv::kDupKeyDescriptions) ? norv::kDupKeyDescriptions[keyCommand] : "";
}

int ZOA_DupConfigUser::GetDefaultAdvancedOptions(uint32_t productType, tagZUM_ADVANCED_OPTION* options,
                                                 uint32_t capacity, uint32_t* count) {
    // A null array is accepted only with capacity 0; the call then succeeds with a count of 0.
    if (!count || (!options && capacity)) return 0;
    const bool server = ZUM_IsServer(productType) != 0;
    uint32_t n = 0;
    for (const norv::DupAdvancedOptionRow& row : norv::kDupAdvancedOptions) {
        // A full array ends the loop without an error: the caller gets the first options that fit,
        // and the result is still 1.
        if (n >= capacity) break;
        const int value = server ? row.serverDefault : row.desktopDefault;
        // Skipped rows use no slot, so the output has no gaps. A server gets 11 of the 14 rows.
        if (value < 0) continue;
        norv::CopyText(options[n].name, sizeof options[n].name, row.name);
        options[n].defaultValue = value;
        ++n;
    }
    *count = n;
    return 1;
}

int ZOA_DupConfigUser::GetCommandByKey(const char* key, ZUM_Command** out) {
    // A pointer to a ZOA_DupCommand pointer does not convert to one to a ZUM_Command pointer, so
    // the lookup fills a local that is then assigned. On failure *out is left alone, and out may
    // be null to ask only whether the key is taken.
    ZOA_DupCommand* command = nullptr;
    if (!m_commandList.GetCommandByKey(key, &command)) return 0;
    if (out) *out = command;
    return 1;
}

// Resets shortcuts, options, shares, monitors, custom configurations, limits, ports and logins.
// Existing commands, custom rules, periodic jobs and sounds are not cleared here. A failure part
// way returns 0 with the earlier steps already done.
int ZOA_DupConfigUser::InitDefConfig(ZUM_Config* config) {
    const uint32_t productType = config ? config->GetProductType() : GetProductType();
    SetLayoutId(0);
    SetGuiGeometry("");
    if (!ValidateShortcuts(productType, 1) || !InitDefaultAdvancedOptions(productType)) return 0;
    m_netShares.ClearAll();
    m_spaceMonitors.ClearAll();
    m_customConfigs.Clear();
    // Checked by name, so a second reset does not add the profile twice and an edited one is kept.
    // Servers start without it.
    if (!ZUM_IsServer(productType) && !m_commandList.IsCommandExists("Default Profile")) {
        ZOA_DupCommand profile(this);
        char dir[ZOA_MAX_PATH];
        // The system disk stands in when the user's directory cannot be had, so that the profile
        // still has an input directory.
        if (!ZOA_GetUserDir(dir, sizeof dir)) ZOA_GetSystemDisk(dir, sizeof dir);
        profile.SetName("Default Profile");
        uint32_t id = 0;
        if (!profile.IsValid() || !profile.AddInputDir(dir) || !m_commandList.AddCommand(&profile, &id))
            return 0;
    }
    SetMaxReportFiles(100);
    SetMaxReportsInDatabase(1000000);
    // Without a config the ports keep the values they had.
    if (config) {
        SetServerControlPort(config->GetControlPort());
        SetConnectControlPort(config->GetControlPort());
        SetWebAccessPort(config->GetWebAccessPort());
    }
    const std::string password = GetInitialPassword();
    SetServerUserName("admin");
    SetConnectUserName("admin");
    SetServerPassword(password.c_str());
    SetConnectPassword(password.c_str());
    SetConnectHostName("localhost");
    return 1;
}

// ---- Stored form ----

int ZOA_DupConfigUser::Serialize(ZOA_ConfigObj* obj) {
    // The platform part goes first, into the same object that then receives the children. On any
    // failure obj may be left half filled; SaveConfig and SetConfig both drop it then.
    if (!ZUM_ConfigUser::Serialize(obj)) return 0;
    ZOA_ConfigObj* child = obj->AddConfigObj("CommandList");
    if (!child) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Serialize: Cannot add command list config object");
        return 0;
    }
    if (!m_commandList.Serialize(child)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Serialize: Cannot serialize command list");
        return 0;
    }
    // Empty lists get no child at all, which ReadStoredForm accepts as a part that is not there.
    // The same holds for the blocks below; only the command list is written even when empty.
    if (m_soundList.Count() > 0 &&
        (!(child = obj->AddConfigObj("SoundList")) || !m_soundList.Serialize(child))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Serialize: Cannot serialize sound list");
        return 0;
    }
    if (m_periodicJobs.Count() > 0 &&
        (!(child = obj->AddConfigObj("PeriodicJobs")) || !m_periodicJobs.Serialize(child))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Serialize: Cannot serialize periodic jobs");
        return 0;
    }
    if (m_netShares.Count() > 0 &&
        (!(child = obj->AddConfigObj("NetShares")) || !m_netShares.Serialize(child))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Serialize: Cannot serialize network shares");
        return 0;
    }
    if (m_customRules.Count() > 0 &&
        (!(child = obj->AddConfigObj("CustomRules")) || !m_customRules.Serialize(child))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Serialize: Cannot serialize custom rules");
        return 0;
    }
    if (m_spaceMonitors.Count() > 0 &&
        (!(child = obj->AddConfigObj("SpaceMonitors")) || !m_spaceMonitors.Serialize(child, 0))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Serialize: Cannot serialize space monitors");
        return 0;
    }
    if (m_customConfigs.GetFieldCount() > 0 && obj->AddConfigObj("CustomConfigs", &child))
        child->Load(&m_customConfigs);
    return 1;
}

int ZOA_DupConfigUser::Deserialize(ZUM_Config* config, ZOA_ConfigObj* obj, uint32_t flags) {
    // Without a LoadState the form counts as made in memory, so no backup is taken, and the caller
    // does not learn of dropped parts.
    return ReadStoredForm(config, obj, flags, nullptr);
}

int ZOA_DupConfigUser::FixConfigVersion(const char*, ZOA_ConfigObj*, int* saveNeeded) {
    if (saveNeeded) *saveNeeded = 0;
    return 1;
}

int ZOA_DupConfigUser::ValidateVersionChange(const char*) {
    return 1;
}

int ZOA_DupConfigUser::ReadStoredForm(ZUM_Config* config, ZOA_ConfigObj* obj, uint32_t flags,
                                      LoadState* state) {
    // The platform part is read with all flags whatever the caller asked for; flags only choose
    // among the commands, space monitors and custom configurations below.
    if (!obj || !ZUM_ConfigUser::Deserialize(config, obj, ZOA_DUPCONF_ALL)) return 0;
    LoadState local;
    if (!state) state = &local;
    ZOA_ConfigObj* child = nullptr;
    // A missing child is no error; only one that is there and does not read counts. The list is
    // then emptied, so that no half-read jobs remain, and the load goes on.
    if (obj->GetField("PeriodicJobs", &child) && !m_periodicJobs.Deserialize(child)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Deserialize: Cannot deserialize periodic jobs");
        m_periodicJobs.ClearAll();
        state->partsDropped = true;
    }
    if (obj->GetField("NetShares", &child) && !m_netShares.Deserialize(child)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Deserialize: Cannot deserialize network shares");
        m_netShares.ClearAll();
        state->partsDropped = true;
    }
    if (obj->GetField("CustomRules", &child) && !m_customRules.Deserialize(child)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Deserialize: Cannot deserialize custom rules");
        m_customRules.ClearAll();
        state->partsDropped = true;
    }
    char storedVersion[ZOA_MAX_NAME];
    // Both version hooks get this copy: FixConfigVersion here and ValidateVersionChange once all
    // parts are in. Jobs, shares and custom rules are already read at this point, so changes an
    // override makes to obj reach only the parts read below.
    norv::CopyText(storedVersion, sizeof storedVersion, GetSavedProductVersion());
    const bool otherVersion = std::strcmp(storedVersion, ZOA_DUP_CONFIG_VERSION) != 0;
    int saveNeeded = 0;
    if (otherVersion && !FixConfigVersion(storedVersion, obj, &saveNeeded)) return 0;

    // Without its flag a part keeps what this configuration already holds: flags 0x44 take over
    // commands and custom configurations and leave the space monitors alone.
    if ((flags & ZOA_DUPCONF_COMMANDS) && obj->GetField("CommandList", &child) &&
        !m_commandList.Deserialize(child)) {
        // The profiles are what the user can least afford to lose: the load fails, and the
        // caller is told, rather than going on (and perhaps saving) without them.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Deserialize: Cannot deserialize command list");
        m_commandList.ClearAll();
        return 0;
    }
    if ((flags & ZOA_DUPCONF_SPACE_MONITORS) && obj->GetField("SpaceMonitors", &child) &&
        !m_spaceMonitors.Deserialize(child, 0)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Deserialize: Cannot deserialize space monitors");
        m_spaceMonitors.ClearAll();
        state->partsDropped = true;
    }
    // Sounds and custom configurations are not droppable like the parts above: a failure ends the
    // read, and LoadConfig then treats the file as damaged.
    if (obj->GetField("SoundList", &child) && !m_soundList.Deserialize(child)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Deserialize: Cannot deserialize sound list");
        return 0;
    }
    const uint32_t productType = GetProductType();
    // Only the desktop and console products fill an empty sound list. It asks for a save so that
    // the stored form catches up.
    if (m_soundList.Count() == 0 &&
        (productType == ZUM_PRODUCT_DESKTOP || productType == ZUM_PRODUCT_CONSOLE)) {
        m_soundList.Init(GetConfig());
        saveNeeded = 1;
    }
    if ((flags & ZOA_DUPCONF_CUSTOM_CONFIGS) && obj->GetField("CustomConfigs", &child) &&
        !m_customConfigs.Load(child)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupConfigUser::Deserialize: Cannot deserialize custom config object");
        return 0;
    }
    if (otherVersion && !ValidateVersionChange(storedVersion)) return 0;
    // A form of the current version to which nothing was added is not written again, so a plain
    // load leaves the file untouched.
    if (!otherVersion && !saveNeeded) return 1;
    // Nothing is saved over a stored form that was not read whole.
    if (state->partsDropped) return 1;
    // A file rewritten for this version is kept as it was, in case the new build misreads it; it
    // is rewritten only once that copy is safe. Either failure is reported and leaves the file
    // as it was: what was read is whole, so the load still succeeds.
    if (otherVersion && state->fromFile && !KeepBackup()) return 1;
    // SaveConfig also returns 1 when there is no file name, so a configuration without a file is
    // marked with the current version as well. After a failed save the old version text stays.
    if (SaveConfig()) SetSavedProductVersion(ZOA_DUP_CONFIG_VERSION);
    return 1;
}

int ZOA_DupConfigUser::SetConfig(ZUM_Config* config, ZOA_DupConfigUser* other, uint32_t flags) {
    if (!other) return 0;
    // Going through the stored form means a part added to Serialize and ReadStoredForm is copied
    // too, with no copying code of its own. This object lives only for the call.
    ZOA_ConfigObj form("UserConfig");
    if (!other->Serialize(&form)) return 0;
    return Deserialize(config, &form, flags);
}

ZOA_DupConfigUser* ZOA_DupConfigUser::Clone(ZUM_Config* config) {
    ZOA_DupConfigUser* copy = new (std::nothrow) ZOA_DupConfigUser(config, GetParams());
    // With the nothrow form a failed allocation gives null, which is reported here like an invalid
    // object.
    if (!copy || !copy->IsValid()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupConfigUser");
        ZOA_Destroy(copy);
        return nullptr;
    }
    if (!copy->SetConfig(config, this, ZOA_DUPCONF_ALL)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::Clone: Cannot copy user configuration");
        copy->Destroy();
        return nullptr;
    }
    return copy;
}

// ---- File ----

int ZOA_DupConfigUser::SaveConfig() {
    const char* path = GetConfigFileName();
    if (!*path) return 1;
    // When saving is not allowed, 0 is returned before the save time is changed or the file
    // touched.
    if (!MaySave()) return 0;
    SetSaveTime(ZOA_GetAbsTime());
    ZOA_ConfigObj obj(ZOA_DUP_CONFIG_OBJECT);
    uint32_t error = 0;
    // When Serialize fails, Save is not called and the old file stays; error is then still 0, so
    // the report shows ERR:0.
    if (!Serialize(&obj) || !obj.Save(path, ZOA_GetDck(), &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupConfigUser::SaveConfig: Cannot save user configuration (ERR:%" PRIu32 ") - %s",
                   error, path);
        return 0;
    }
    return 1;
}

int ZOA_DupConfigUser::KeepBackup(int* failure) {
    const std::string path = GetConfigFileName();
    // The failure reported when the configuration has no file name and so nothing can be copied.
    int error = ENOENT;
    if (!path.empty()) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
        const std::string base = path + ".bak-" + stamp;
        error = EEXIST;
        // Only a taken name is worth another try: after the plain name come the endings "-1" to
        // "-99", for several copies within one second. Any other error ends the loop at once,
        // since a new name would not cure it.
        for (int n = 0; n < 100 && error == EEXIST; ++n) {
            const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
            error = norv::DupConfCopyFile(path, target);
            if (error == 0) {
                m_lastBackupFile = target;
                if (failure) *failure = 0;
                return 1;
            }
        }
    }
    if (failure) *failure = error;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser: Cannot keep a backup copy of %s (%s)", path.c_str(),
               std::strerror(error));
    return 0;
}

int ZOA_DupConfigUser::KeepDamagedFile(const char* what) {
    const char* path = GetConfigFileName();
    int failure = 0;
    // Permission to replace the file is given only after its copy is written and flushed.
    // Otherwise m_mayReplaceFile keeps the 0 that LoadConfig set, and GetLoadProblem gives the
    // reason.
    if (KeepBackup(&failure)) {
        m_mayReplaceFile = 1;
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::%s: %s - %s; a copy of it is in %s", __func__, what,
                   path, m_lastBackupFile.c_str());
        return 0;
    }
    m_loadProblem =
        std::string("it is damaged and no copy of it could be kept (") + std::strerror(failure) + ")";
    ZOA_REPORT(ZOA_LEVEL_ERROR,
               "ZOA_DupConfigUser::%s: %s - %s; no copy of it could be kept, so it is "
               "left as it is",
               __func__, what, path);
    return 0;
}

int ZOA_DupConfigUser::SetDefaultReportsDirectory(ZUM_Config* config) {
    char dir[ZOA_MAX_PATH] = "";
    const ZUM_Config* product = config ? config : GetConfig();
    // A server with a root directory keeps its reports below it, so a root of "/srv/app" gives
    // "/srv/app/reports". Other products, and a server without a root, use the platform's reports
    // directory.
    if (product && ZUM_IsServer(product->GetProductType()) && *product->GetRootDir()) {
        if (!norv::FormatText(dir, sizeof dir, "%s/reports", product->GetRootDir())) return 0;
    } else if (!ZOA_GetReportsDir(dir, sizeof dir)) {
        return 0;
    }
    SetReportsDirectory(dir);
    return 1;
}

int ZOA_DupConfigUser::LoadConfig(ZUM_Config* config, uint32_t* error) {
    // Cleared first, so that nothing from an earlier load can allow replacing the file now.
    m_lastBackupFile.clear();
    m_loadProblem.clear();
    m_mayReplaceFile = 0;
    const char* path = GetConfigFileName();
    uint32_t code = 0;
    ZOA_ConfigObj obj(ZOA_DUP_CONFIG_OBJECT);
    if (!*path || !obj.Load(path, ZOA_GetDck(), &code)) {
        if (!*path) code = ZOA_ERR_CONFIG_ARGUMENT;
        if (error) *error = code;
        // No file: nothing to lose.
        if (!*path || code == ZOA_ERR_CONFIG_NOT_FOUND) {
            m_mayReplaceFile = 1;
            return 0;
        }
        // Only content that was read and found damaged goes this way; the copy made there decides
        // whether the file may be replaced.
        if (code == ZOA_ERR_CONFIG_CORRUPT) return KeepDamagedFile("The user configuration is damaged");
        // Not read, so not known to be damaged: the file is never replaced.
        m_loadProblem = norv::DupConfReadProblem(path, code);
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupConfigUser::LoadConfig: Cannot read user configuration - %s: %s; "
                   "the file is left as it is",
                   path, m_loadProblem.c_str());
        return 0;
    }
    if (error) *error = 0;
    LoadState state;
    state.fromFile = true;
    // A failed read returns before it would make its own backup, so KeepDamagedFile makes the only
    // copy of this load.
    if (!ReadStoredForm(config, &obj, ZOA_DUPCONF_ALL, &state)) {
        if (error) *error = ZOA_ERR_CONFIG_CORRUPT;
        return KeepDamagedFile("The user configuration could not be read whole");
    }
    // ReadStoredForm skips both its backup and its save when parts were dropped, so the copy is
    // made here. A failed copy does not fail the load; the warning then names "(none)".
    if (state.partsDropped) {
        KeepBackup();
        ZOA_REPORT(
            ZOA_LEVEL_WARNING,
            "ZOA_DupConfigUser::LoadConfig: Parts of the user configuration could not be read - %s; a copy "
            "of the file is in %s",
            path, m_lastBackupFile.empty() ? "(none)" : m_lastBackupFile.c_str());
    }
    // Has to follow the read, since the option comes from the stored configuration.
    if (GetAdvancedOption("Enable Crash Log File")) GetCrashLog()->Init(config, this);
    if (!SetDefaultReportsDirectory(config)) {
        // The file was read whole: this is no damage, and the file stays.
        m_loadProblem = "the reports directory cannot be had";
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupConfigUser::LoadConfig: Cannot get user app-config directory");
        if (error) *error = ZOA_ERR_CONFIG_ARGUMENT;
        return 0;
    }
    return 1;
}
