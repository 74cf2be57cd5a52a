// The search wizard: ready-made searches of every hard-drive volume, run through one profile named
// "Duplicate Files Search Wizard" that each use sets up again (inputs, rules and report title).
#include "desktop/ZOA_DupGui.h"

#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zum/commands/ZUM_Command.h"
#include "zum/records/ZOA_ClsModuleInfo.h"
#include "zum/rules/ZOA_SearchRuleAge.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleNumber.h"
#include "zum/rules/ZOA_SearchRuleText.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

// The key the profile is looked up and created under, so each use finds and rewrites the same one.
const char* kWizardProfile = "Duplicate Files Search Wizard";

// One row of the wizard menu. The row's position sets only its place in the menu; which search
// runs depends on preset.
struct WizardEntry {
    const char* text; // null: a separator
    const char* icon;
    // Index into kPresets, carried by the menu action to WizardSetupCommand.
    uint32_t preset;
};

// Grouped for reading, so the order differs from kPresets: the music row comes before the images
// row, yet they carry presets 2 and 1. Moving a row is harmless to the search it starts, but its
// preset number has to move with it.
const WizardEntry kEntries[] = {
    {"Search All Duplicate Files on the Computer ...", ":/images/dupset_16px.png", 0},
    {nullptr, nullptr, 0},
    {"Search Duplicate Music, Sound and Audio Files ...", ":/images/sound_16px.png", 2},
    {"Search Duplicate Images, Graphics and Picture Files ...", ":/images/image_16px.png", 1},
    {"Search Duplicate Documents, Presentations and Help Files ...", ":/images/file_pdf_16px.png", 3},
    {"Search Duplicate Archives, Backup and Disk Image Files ...", ":/images/gzip_file_16px.png", 4},
    {nullptr, nullptr, 0},
    {"Search Duplicate Files Created Today ...", ":/images/date_16px.png", 20},
    {"Search Duplicate Files Created During This Week ...", ":/images/date_16px.png", 5},
    {"Search Duplicate Files Created During This Month ...", ":/images/date_16px.png", 6},
    {"Search Duplicate Files Created During This Year ...", ":/images/date_16px.png", 7},
    {nullptr, nullptr, 0},
    {"Search Duplicate Files Modified Today ...", ":/images/time_16px.png", 21},
    {"Search Duplicate Files Modified During This Week ...", ":/images/time_16px.png", 8},
    {"Search Duplicate Files Modified During This Month ...", ":/images/time_16px.png", 9},
    {"Search Duplicate Files Modified During This Year ...", ":/images/time_16px.png", 10},
    {nullptr, nullptr, 0},
    {"Search Duplicate Files Accessed Today ...", ":/images/year_16px.png", 22},
    {"Search Duplicate Files Accessed More Than 1 Year Ago ...", ":/images/year_16px.png", 11},
    {"Search Duplicate Files Accessed More Than 3 Years Ago ...", ":/images/year_16px.png", 12},
    {"Search Duplicate Files Accessed More Than 5 Years Ago ...", ":/images/year_16px.png", 13},
    {nullptr, nullptr, 0},
    {"Search Large Duplicate Files Created Long Time Ago ...", ":/images/select_16px.png", 15},
    {"Search Large Duplicate Files Modified Long Time Ago ...", ":/images/select_16px.png", 16},
    {"Search Large Duplicate Files Accessed Long Time Ago ...", ":/images/select_16px.png", 17},
    {nullptr, nullptr, 0},
    {"Search Duplicate Files Owned By a Specific User ...", ":/images/user_16px.png", 18},
    {"Search Duplicate Files Owned By a Specific Group ...", ":/images/user_16px.png", 19},
    {nullptr, nullptr, 0},
    {"Search Duplicate Files With Long File Names ...", ":/images/top_files_16px.png", 14},
};

// One rule of a preset: kind, operator, value and unit (age and size rules), or a category: a
// top-level group of the product's own plug-in (share/norvale/plugins/default.xml).
struct PresetRule {
    // Passed to AddRule to choose the rule, and to FailureText if that fails. It also has to suit
    // the cast WizardSetupCommand makes before setting the value.
    uint32_t kind;
    uint32_t op;
    uint64_t value;
    uint32_t unit;
    // Null for every other kind of rule. When it is set, WizardSetupCommand takes the value from
    // here and ignores value and unit.
    const char* category;
};

// The title and rules one search starts from. The owner presets leave their rule's value empty,
// because the name is asked for at run time.
struct Preset {
    const char* title;
    PresetRule rules[2];
    // How many of the two rule places are used. Preset 0 has 0 and so adds no rule; preset 15 has
    // 2, an age rule and a size rule.
    int count;
};

// These go unchanged into SetUnit, so they have to agree with the unit numbers the age and size
// rules use.
constexpr uint32_t kDays = 0, kYears = 3, kMegabytes = 2;

// Found by position, so the order must match the preset numbers in kEntries: new presets go at the
// end, and 18 and 19 are also tested by number in WizardSetupCommand. Week, month and year are
// fixed spans of 7, 30 and 365 days, not calendar periods.
const Preset kPresets[] = {
    /* 0 */ {"All Duplicate Files on the Computer", {}, 0},
    /* 1 */
    {"Duplicate Images, Graphics and Picture Files",
     {{14, 0, 0, 0, "Images, Pictures and Graphic Files"}},
     1},
    /* 2 */ {"Duplicate Music, Sound and Audio Files", {{14, 0, 0, 0, "Music and Audio Files"}}, 1},
    /* 3 */
    {"Duplicate Documents, Presentations and Help Files",
     {{14, 0, 0, 0, "Documents, Books and Help Files"}},
     1},
    /* 4 */
    {"Duplicate Archives, Backup and Disk Image Files",
     {{14, 0, 0, 0, "Archive, Backup and Disk Image Files"}},
     1},
    /* 5 */ {"Duplicate Files Created During This Week", {{9, 3, 7, kDays, nullptr}}, 1},
    /* 6 */ {"Duplicate Files Created During This Month", {{9, 3, 30, kDays, nullptr}}, 1},
    /* 7 */ {"Duplicate Files Created During This Year", {{9, 3, 365, kDays, nullptr}}, 1},
    /* 8 */ {"Duplicate Files Modified During This Week", {{10, 3, 7, kDays, nullptr}}, 1},
    /* 9 */ {"Duplicate Files Modified During This Month", {{10, 3, 30, kDays, nullptr}}, 1},
    /* 10 */ {"Duplicate Files Modified During This Year", {{10, 3, 365, kDays, nullptr}}, 1},
    /* 11 */ {"Duplicate Files Last Accessed More Than 1 Year Ago", {{8, 2, 1, kYears, nullptr}}, 1},
    /* 12 */ {"Duplicate Files Last Accessed More Than 3 Years Ago", {{8, 2, 3, kYears, nullptr}}, 1},
    /* 13 */ {"Duplicate Files Last Accessed More Than 5 Years Ago", {{8, 2, 5, kYears, nullptr}}, 1},
    /* 14 */ {"Duplicate Files With Long File Names", {{26, 2, 260, 0, nullptr}}, 1},
    /* 15 */
    {"Large Duplicate Files Created Long Time Ago",
     {{9, 2, 3, kYears, nullptr}, {7, 2, 10, kMegabytes, nullptr}},
     2},
    /* 16 */
    {"Large Duplicate Files Modified Long Time Ago",
     {{10, 2, 3, kYears, nullptr}, {7, 2, 10, kMegabytes, nullptr}},
     2},
    /* 17 */
    {"Large Duplicate Files Accessed Long Time Ago",
     {{8, 2, 3, kYears, nullptr}, {7, 2, 10, kMegabytes, nullptr}},
     2},
    /* 18 */ {"Duplicate Files Owned By User - %s", {{21, 0, 0, 0, nullptr}}, 1},
    /* 19 */ {"Duplicate Files Owned By Group - %s", {{32, 0, 0, 0, nullptr}}, 1},
    /* 20 */ {"Duplicate Files Created Today", {{9, 0, 0, kDays, nullptr}}, 1},
    /* 21 */ {"Duplicate Files Modified Today", {{10, 0, 0, kDays, nullptr}}, 1},
    /* 22 */ {"Duplicate Files Last Accessed Today", {{8, 0, 0, kDays, nullptr}}, 1},
};

// The error to report when a rule of this kind cannot be added. The default serves the group rule,
// kind 32, and would also catch a new kind that has no case of its own.
const char* FailureText(uint32_t kind) {
    switch (kind) {
    case 14:
        return "ZOA_DupGui::WizardSetupCommand: cannot add category rule rule";
    case 9:
        return "ZOA_DupGui::WizardSetupCommand: cannot add creation time rule";
    case 10:
        return "ZOA_DupGui::WizardSetupCommand: cannot add modification time rule";
    case 8:
        return "ZOA_DupGui::WizardSetupCommand: cannot add last access time rule";
    case 7:
        return "ZOA_DupGui::WizardSetupCommand: cannot add the size rule";
    case 26:
        return "ZOA_DupGui::WizardSetupCommand: cannot add file name length rule";
    case 21:
        return "ZOA_DupGui::WizardSetupCommand: cannot add user name rule";
    default:
        return "ZOA_DupGui::WizardSetupCommand: cannot add group name rule";
    }
}

} // namespace

void ZOA_DupGui::FillWizardMenu(QMenu* menu) {
    for (const WizardEntry& entry : kEntries) {
        // Tested before the icon is built, since a separator row has a null icon path as well.
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QIcon(entry.icon), QString::fromUtf8(entry.text));
        // Stored as qulonglong because WizardActionTriggered reads it back with toULongLong.
        action->setData(QVariant::fromValue<qulonglong>(entry.preset));
    }
}

// Finds or creates the wizard profile, fills it with the fixed volumes and the preset's rules,
// then makes it current and schedules the search. Each failure returns before anything is
// scheduled.
void ZOA_DupGui::WizardActionTriggered(QAction* action) {
    // The null test comes first, so a missing action does not stop a running search.
    if (!action || !StopSearchIfRunning()) return;
    ZOA_DupCommandList* commands = m_userConfig.GetCommandList();
    ZOA_DupCommand* profile = nullptr;
    if (!commands->GetCommand(kWizardProfile, &profile) || !profile) {
        if (!commands->AddCommand(kWizardProfile, nullptr)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupGui::WizardActionTriggered: cannot create duplicate files wizard command");
            return;
        }
        // AddCommand returns only a status here, so the new profile is fetched by a second lookup.
        if (!commands->GetCommand(kWizardProfile, &profile) || !profile) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupGui::WizardActionTriggered: cannot get duplicate files wizard command");
            return;
        }
        // The views have to list the new profile before SelectCommand below can pick it.
        if (m_sideBar) m_sideBar->UpdateCommandViews();
    }
    // Inputs from the last use go first, so a volume that has since been removed is not searched
    // again.
    profile->GetInputs()->Clear();
    ZOA_List<tagZOA_DISK_VOLUME*> volumes;
    const int listed = ZOA_GetDiskVolumeList(&volumes);
    if (!listed) {
        ZOA_FreeDiskVolumeList(&volumes);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::WizardActionTriggered: cannot get disk volume list");
        return;
    }
    // Only fixed volumes become inputs, and a path already present is skipped, so two entries with
    // the same path give one input.
    for (ZOA_ListItem<tagZOA_DISK_VOLUME*>& item : volumes) {
        const tagZOA_DISK_VOLUME* volume = item.GetData();
        if (volume && volume->type == ZOA_VOLUME_FIXED &&
            !ZUM_Command::IsInputExists(profile->GetInputs(), 0, volume->path))
            profile->AddInput(0, volume->path);
    }
    // Freed only here because the loop reads each volume's path from the list.
    ZOA_FreeDiskVolumeList(&volumes);
    // Zero means the name prompt gave no name or a rule could not be added. The inputs are already
    // replaced by then, but no search starts.
    if (!WizardSetupCommand(uint32_t(action->data().toULongLong()), profile)) return;
    m_profileToRun = int(profile->GetId());
    // With no side bar there is no selection to move, so the current profile is set directly.
    if (m_sideBar)
        m_sideBar->SelectCommand(profile->GetId(), 1);
    else
        m_currentProfileId = m_profileToRun;
    m_startedWithoutEditor = 0;
    // A zero timer runs DoProcess from the event loop once this handler has returned, and Qt drops
    // the call if the window is destroyed first.
    QTimer::singleShot(0, this, &ZOA_DupGui::DoProcess);
}

// Gives the command the preset's title and rules. Returns 1 when it is ready to run and 0 when no
// name was given or a rule could not be added.
int ZOA_DupGui::WizardSetupCommand(uint32_t preset, ZUM_Command* command) {
    ZOA_SearchRuleFactory factory(&m_userConfig, 1);
    ZOA_SearchRuleList* rules = command->GetSearchRules();
    // The profile is reused, so rules left from the previous preset would narrow this search too.
    rules->ClearAll();
    // A number past the table, above 22, leaves no rules and the old title, and still returns 1.
    if (preset >= sizeof kPresets / sizeof kPresets[0]) return 1;
    const Preset& p = kPresets[preset];
    std::string title = p.title;
    const bool owner = preset == 18 || preset == 19;
    // One byte more than the 130 given to AskText, and zeroed, so the name stays terminated.
    char name[131] = {};
    if (owner) {
        const bool user = preset == 18;
        // An empty name is treated like a cancelled prompt, since the owner rule would have
        // nothing to compare.
        if (!AskText(user ? "Enter User Name" : "Enter Group Name", user ? "User Name:" : "Group Name:", "",
                     name, 130) ||
            !name[0])
            return 0;
        // The preset's title names the user or group where it says "%s".
        const size_t at = title.find("%s");
        // A plain replacement, not formatting, so percent signs in the name stay as typed:
        // "backup" turns "Owned By User - %s" into "Owned By User - backup".
        if (at != std::string::npos) title.replace(at, 2, name);
    }
    // The cast is unchecked, so callers have to pass a ZOA_DupCommand, as WizardActionTriggered
    // does.
    auto* dup = static_cast<ZOA_DupCommand*>(command);
    dup->SetReportTitle(title.c_str());
    for (int i = 0; i < p.count; ++i) {
        const PresetRule& r = p.rules[i];
        ZOA_SearchRule* rule = nullptr;
        if (!rules->AddRule(&factory, r.kind, &rule) || !rule) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", FailureText(r.kind));
            return 0;
        }
        rule->SetOperator(r.op);
        std::string why;
        if (r.category) {
            // The value is the plug-in and the group name joined by "|", so the category text in
            // the table has to match the group's name exactly.
            rule->SetValueText(std::string(ZOA_DEFAULT_CLS_PLUGIN) + "|" + r.category, &why);
        } else if (owner) {
            // Only presets 18 and 19 get here, and their single rule is of a text kind.
            static_cast<ZOA_SearchRuleText*>(rule)->SetText(name);
        } else {
            // The remaining kinds hold a number: age, size and name length. Preset 15 passes
            // twice, first with unit kYears and value 3, then with kMegabytes and 10.
            auto* number = static_cast<ZOA_SearchRuleNumber*>(rule);
            number->SetUnit(r.unit);
            number->SetValue1(r.value);
        }
    }
    return 1;
}
