// One rule of the automatic handling of duplicates, carried in a search command's action list:
// how the original of a set is chosen (oldest, newest, or the first file under a directory),
// which sets it applies to (select rules that all or any file of the set must match; no rules:
// every set), and what is done to the other files (action type with its value, the target
// directory of a move).
//
// Stored form: "ActionId", "OriginalMode", "OriginalLocation", "SelectMode", "ActionType",
// "ActionValue" and the child "SelectRules" (the rule list's own form); the file-info flags are
// worked out by Init and not stored. XML form, inside a profile's <actions> element:
//   <action select='ANY'>                             (select='ANY' only for "any file")
//       <rules ...> ... </rules>                       (only when there are select rules)
//       <original mode='MTIME'>OLDEST</original>       (MTIME OLDEST|NEWEST, or DIR with a path;
//                                                     names in any case, unknown ones refused)
//       <do mode='MOVE-TO'>/srv/dups</do>              (SHORTCUT, DELETE, MOVE-TO, HARD-LINK)
//   </action>
// Compress (4) and compress-and-move (5) have no XML name: they are written with the mode "INV",
// which the reader refuses.
#pragma once

#include "ZOA_SearchRuleList.h"
#include "ZOA_Text.h"

#include <string>

class ZUM_Config;
class ZUM_ConfigUser;
class ZOA_ConfigObj;
class ZOA_XmlElement;
class ZOA_XmlExporter;

// Original modes.
inline constexpr uint32_t ZOA_ORIGINAL_OLDEST = 0;
inline constexpr uint32_t ZOA_ORIGINAL_NEWEST = 1;
inline constexpr uint32_t ZOA_ORIGINAL_LOCATION = 2;
// Select modes.
inline constexpr uint32_t ZOA_SELECT_ALL_FILES = 0;
inline constexpr uint32_t ZOA_SELECT_ANY_FILE = 1;
// Action types.
inline constexpr uint32_t ZOA_ACTION_SHORTCUT = 1;
inline constexpr uint32_t ZOA_ACTION_DELETE = 2;
inline constexpr uint32_t ZOA_ACTION_MOVE = 3;
inline constexpr uint32_t ZOA_ACTION_COMPRESS = 4;
inline constexpr uint32_t ZOA_ACTION_COMPRESS_MOVE = 5;
inline constexpr uint32_t ZOA_ACTION_HARD_LINK = 6;

class ZOA_DupAction : public ZOA_Object {
public:
    explicit ZOA_DupAction(ZUM_ConfigUser* user);
    ~ZOA_DupAction() override;

    // 1 when every select rule was written.
    virtual int Serialize(ZOA_ConfigObj* node);
    // Reads the stored form; an absent field keeps its value. 0 when the select rules do not read
    // (the rule may then be partly filled; the caller destroys it).
    virtual int Deserialize(ZOA_ConfigObj* node);

    // Removes every select rule; 1.
    int ClearAll();
    // Becomes a copy of source through the stored form; 0 on failure.
    int SetContent(ZOA_DupAction* source);
    // A new copy for the same user configuration, or null (never a partial copy).
    ZOA_DupAction* Clone();
    // Prepares the select rules for matching and works out the file-info flags they need. 0
    // (reported) when the rule cannot act as written: an unknown original mode, select mode or
    // action type, an empty original location or move target, or a select rule that does not
    // prepare (an invalid pattern).
    int Init(ZUM_Config* product, ZOA_ConfigObj* parameters);
    // The same checks without preparing anything: 1, or 0 and message (may be null) says why.
    int Validate(char* message, uint32_t capacity);
    // One line such as "Original is the oldest file, replace all duplicate files with shortcuts",
    // cut to size bytes (terminator included) at a whole character. 1.
    int BuildDescription(char* buffer, uint32_t size);

    int ExportXml(ZOA_XmlExporter* exporter);
    int ImportXml(ZOA_XmlElement* element);

    // "SHORTCUT", "DELETE", "MOVE-TO", "HARD-LINK" for types 1, 2, 3, 6; "INV" otherwise.
    static const char* GetActionTypeName(uint32_t type);
    const char* GetActionTypeName() const { return GetActionTypeName(m_actionType); }
    // "MTIME" for modes 0 and 1, "DIR" for 2, "INV" otherwise.
    const char* GetOriginalModeName() const;
    // "OLDEST", "NEWEST", the original location, or "INV".
    const char* GetOriginalModeValue() const;

    ZUM_ConfigUser* GetConfigUser() const { return m_user; }
    uint32_t GetActionId() const { return m_actionId; }
    void SetActionId(uint32_t id) { m_actionId = id; }
    uint32_t GetOriginalMode() const { return m_originalMode; }
    void SetOriginalMode(uint32_t mode) { m_originalMode = mode; }
    const char* GetOriginalLocation() const { return m_originalLocation; }
    void SetOriginalLocation(const char* text) {
        norv::CopyText(m_originalLocation, sizeof m_originalLocation, text ? text : "");
    }
    ZOA_SearchRuleList* GetSelectRules() { return &m_selectRules; }
    uint32_t GetSelectMode() const { return m_selectMode; }
    void SetSelectMode(uint32_t mode) { m_selectMode = mode; }
    uint32_t GetFileInfoFlags() const { return m_fileInfoFlags; }
    void SetFileInfoFlags(uint32_t flags) { m_fileInfoFlags = flags; }
    uint32_t GetActionType() const { return m_actionType; }
    void SetActionType(uint32_t type) { m_actionType = type; }
    const char* GetActionValue() const { return m_actionValue; }
    void SetActionValue(const char* text) {
        norv::CopyText(m_actionValue, sizeof m_actionValue, text ? text : "");
    }

private:
    // Why the rule's own settings cannot be used; "" when they can.
    std::string CheckSettings() const;

    ZUM_ConfigUser* m_user;
    uint32_t m_actionId = 0;
    uint32_t m_originalMode = ZOA_ORIGINAL_OLDEST;
    char m_originalLocation[ZOA_MAX_PATH] = {};
    ZOA_SearchRuleList m_selectRules;
    uint32_t m_selectMode = ZOA_SELECT_ALL_FILES;
    uint32_t m_fileInfoFlags = 0;
    uint32_t m_actionType = ZOA_ACTION_SHORTCUT;
    char m_actionValue[ZOA_MAX_PATH] = {};
};
