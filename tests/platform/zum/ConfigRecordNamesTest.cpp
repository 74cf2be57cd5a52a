// Name, icon and extension tables of the platform's configuration records, against their texts.
#include "zum/records/ZOA_ClsModuleInfo.h"
#include "zum/records/ZOA_KeyCommand.h"
#include "zum/records/ZOA_LogOptions.h"
#include "zum/records/ZOA_NetDisk.h"
#include "zum/records/ZOA_SoundList.h"

#include <gtest/gtest.h>

// Each id is checked twice, by the static lookup and by the name of an object built from that id,
// so the two cannot drift apart. Number 14 is a gap inside the range and must give "INV" like 23,
// the first id past the end. Rows carry their id so that a gap and a distant value fit in one
// table.
TEST(ConfigRecordNames, KeyCommandNames) {
    const struct {
        uint32_t id;
        const char* name;
    } table[] = {{0, "ABOUT"},     {1, "START"},    {2, "PAUSE"},    {3, "CONTINUE"}, {4, "STOP"},
                 {5, "SAVE"},      {6, "LOAD"},     {7, "VIEW"},     {8, "CHARTS"},   {9, "REPORTS"},
                 {10, "DATABASE"}, {11, "NETWORK"}, {12, "EDIT"},    {13, "COPY"},    {14, "INV"},
                 {15, "RENAME"},   {16, "DELETE"},  {17, "OPTIONS"}, {18, "CONSOLE"}, {19, "ERRORS"},
                 {20, "LAYOUT"},   {21, "HELP"},    {22, "EXIT"},    {23, "INV"},     {0xFFFFFFFFu, "INV"}};
    for (const auto& row : table) {
        EXPECT_STREQ(ZOA_KeyCommand::GetCmdName(row.id), row.name) << row.id;
        ZOA_KeyCommand key(row.id, "F9");
        EXPECT_STREQ(key.GetName(), row.name) << row.id;
    }
}

// Modes 1, 2 and 6 to 9 require a master group; the date modes 3 to 5 do not, nor do 10 and 11. An
// unknown mode is not "INV" as in the command tables: 12 falls back to "MANUAL", which requires no
// group.
TEST(ConfigRecordNames, PluginModeNamesAndMasterGroups) {
    const struct {
        uint32_t mode;
        const char* name;
        int masterGroup;
    } table[] = {{0, "MANUAL", 0},     {1, "AUTO-EXTENSION", 1},  {2, "AUTO-USER", 1},
                 {3, "AUTO-CDATE", 0}, {4, "AUTO-MDATE", 0},      {5, "AUTO-ADATE", 0},
                 {6, "AUTO-CHOUR", 1}, {7, "AUTO-MHOUR", 1},      {8, "AUTO-AHOUR", 1},
                 {9, "AUTO-GROUP", 1}, {10, "AUTO-PROGRAM", 0},   {11, "AUTO-DACL", 0},
                 {12, "MANUAL", 0},    {0xFFFFFFFFu, "MANUAL", 0}};
    for (const auto& row : table) {
        EXPECT_STREQ(ZOA_ClsModuleInfo::GetModeName(row.mode), row.name) << row.mode;
        ZOA_ClsModuleInfo info;
        info.SetMode(row.mode);
        EXPECT_EQ(info.IsMasterGroupRequired(), row.masterGroup) << row.mode;
    }
}

// Formats 3 and 4 have no extension of their own and share "txt" with format 1. Unknown numbers
// such as 7 and 9 end there too, so a caller always gets a usable extension for these values.
TEST(ConfigRecordNames, LogFileExtensions) {
    const struct {
        uint32_t format;
        const char* extension;
    } table[] = {{0, "html"}, {1, "txt"}, {2, "csv"}, {3, "txt"}, {4, "txt"},
                 {5, "xml"},  {6, "pdf"}, {7, "txt"}, {9, "txt"}, {0xFFFFFFFFu, "txt"}};
    for (const auto& row : table) {
        ZOA_LogOptions options;
        options.SetFormat(row.format);
        EXPECT_STREQ(options.GetFileExtension(), row.extension) << row.format;
    }
}

// The icon does not tell whether a drive is busy: 14, 2 and 12 share the ask icon, yet only 14
// counts as busy. An unlisted status gets that icon as well and is not busy.
TEST(ConfigRecordNames, NetworkDriveStatusIconsAndBusy) {
    const struct {
        uint32_t status;
        const char* icon;
        int busy;
    } table[] = {{0, ":/images/error_16px.png", 0},  {1, ":/images/ready_16px.png", 0},
                 {26, ":/images/ready_16px.png", 0}, {10, ":/images/idle_16px.png", 0},
                 {27, ":/images/idle_16px.png", 0},  {11, ":/images/bar_16px.png", 1},
                 {14, ":/images/ask_16px.png", 1},   {2, ":/images/ask_16px.png", 0},
                 {12, ":/images/ask_16px.png", 0},   {0xFFFFFFFFu, ":/images/ask_16px.png", 0}};
    for (const auto& row : table) {
        ZOA_NetDisk disk;
        disk.SetStatus(row.status);
        EXPECT_STREQ(disk.GetStatusIcon(), row.icon) << row.status;
        EXPECT_EQ(disk.IsBusy(), row.busy) << row.status;
    }
}

// Error and abort share the failure sound. A status that is not final, idle or running, gives
// ZOA_NO_ID, which stands for no sound and must not be used as a sound type.
TEST(ConfigRecordNames, SoundTypeOfFinalStatus) {
    const struct {
        uint32_t status;
        uint32_t sound;
    } table[] = {{ZOA_STATUS_COMPLETED, ZOA_SOUND_COMPLETED},
                 {ZOA_STATUS_COMPLETED_ERRORS, ZOA_SOUND_COMPLETED_ERRORS},
                 {ZOA_STATUS_CANCELED, ZOA_SOUND_CANCELED},
                 {ZOA_STATUS_ERROR, ZOA_SOUND_FAILED},
                 {ZOA_STATUS_ABORTED, ZOA_SOUND_FAILED},
                 {ZOA_STATUS_IDLE, ZOA_NO_ID},
                 {ZOA_STATUS_RUNNING, ZOA_NO_ID}};
    for (const auto& row : table)
        EXPECT_EQ(ZUM_GetProcStatusSoundType(row.status), row.sound) << row.status;
}
