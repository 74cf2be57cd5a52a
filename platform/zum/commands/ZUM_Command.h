// Base of the stored commands (duplicate search, copy, delete, classify): id, name, keyboard
// shortcut, the delete-after-run flag, the command's search rules and its exclude directories.
// Each command class keeps its own input list, a ZOA_List<uint32_t> whose item value is the input
// type (0 directory, 1 file) and whose item name is the path.
//
// Stored form (Serialize / Deserialize): "Id", "Name", "Shortcut", "DeleteCommandAfterFinish",
// the child "SearchRules" (the rule list's own form) and the child "ExcludeDirs" (one field per
// directory, named by the path, value ""). Inputs are written by SerializeInputs as the child
// "Inputs": one text field per input, named by the input type in decimal, holding the path.
//
// A command owns lists, so it is never copied member by member: the command classes copy through
// this stored form (SetContent, Clone).
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/rules/ZOA_SearchRuleList.h"

class ZUM_ConfigUser;

// Input types of a command's input list.
inline constexpr uint32_t ZUM_INPUT_DIRECTORY = 0;
inline constexpr uint32_t ZUM_INPUT_FILE = 1;

class ZUM_Command : public ZOA_Object {
public:
    explicit ZUM_Command(ZUM_ConfigUser* user);
    ~ZUM_Command() override;

    // ---- Virtual operations, in slot order ----

    // The base fields; 0 for a null object or when a field or child cannot be added.
    virtual int Serialize(ZOA_ConfigObj* obj);
    // Reads the base fields (an absent key keeps its value). The rules and exclude directories are
    // replaced when their children are present; rules that cannot be read fail the read (0).
    virtual int Deserialize(ZOA_ConfigObj* obj);
    virtual int SetPerfMode(uint32_t mode) = 0;
    virtual uint32_t GetPerfMode() const = 0;
    virtual uint32_t GetFileDelay() const = 0;
    virtual uint32_t GetBlockDelay() const = 0;

    // Removes every search rule; the other base fields stay. 1.
    int ClearAll();

    // ---- Name tables ----

    // "FULL", "MEDIUM", "LOW" for 0, 1, 2; "INV" otherwise.
    static const char* GetPerfModeName(uint32_t mode);
    // "HTML", "TEXT", "CSV", "KVR", "SQL", "XML", "PDF" for 0-6; "INV" otherwise.
    static const char* GetReportFormatName(uint32_t format);

    // ---- Input lists ----

    // 1 when the list has an input of that type whose path equals path exactly.
    static int IsInputExists(const ZOA_List<uint32_t>* inputs, uint32_t type, const char* path);
    // Replaces the destination's inputs with copies of the source's, in order. 0 (destination
    // then empty) when memory runs out or an argument is null.
    static int CopyInputs(const ZOA_List<uint32_t>* source, ZOA_List<uint32_t>* destination);
    // Appends the source's inputs that the destination does not have yet (same type and path).
    static int AddInputs(const ZOA_List<uint32_t>* source, ZOA_List<uint32_t>* destination);
    // Writes the child "Inputs" (see above); 1 on success.
    static int SerializeInputs(ZOA_ConfigObj* obj, const ZOA_List<uint32_t>* inputs);
    // Empties the list, then reads the child "Inputs" when present. 0 when a field of it is not a
    // text field named by a decimal type, or memory runs out (the list is then empty).
    static int DeserializeInputs(ZOA_ConfigObj* obj, ZOA_List<uint32_t>* inputs);
    // A readable list of the inputs: each path shortened to maxChars characters, joined by ", ",
    // cut to capacity at a whole character. 1, or 0 for a null argument.
    static int BuildInputDescription(const ZOA_List<uint32_t>* inputs, uint32_t maxChars, char* text,
                                     uint32_t capacity);
    // A signature of the input set: the SHA-256 of the sorted "type:path" lines in hexadecimal
    // (64 characters), so that the same inputs in any order give the same text. 0 when it does not
    // fit or an argument is null.
    static int BuildInputSignature(const ZOA_List<uint32_t>* inputs, char* text, uint32_t capacity);

    // ---- Fields ----

    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    const char* GetName() const { return m_name; }
    void SetName(const char* name) { norv::CopyText(m_name, sizeof m_name, name ? name : ""); }
    const char* GetShortcut() const { return m_shortcut; }
    void SetShortcut(const char* text) { norv::CopyText(m_shortcut, sizeof m_shortcut, text ? text : ""); }
    int GetDeleteCommandAfterFinish() const { return m_deleteCommandAfterFinish; }
    void SetDeleteCommandAfterFinish(int value) { m_deleteCommandAfterFinish = value; }
    ZOA_SearchRuleList* GetSearchRules() { return &m_searchRules; }
    ZOA_ConfigObj* GetExcludeDirs() { return &m_excludeDirs; }
    ZUM_ConfigUser* GetConfigUser() const { return m_user; }

private:
    uint32_t m_id = 0;
    char m_name[ZOA_MAX_NAME] = {};
    char m_shortcut[ZOA_MAX_NAME] = {};
    int m_deleteCommandAfterFinish = 0;
    ZOA_SearchRuleList m_searchRules;
    ZOA_ConfigObj m_excludeDirs{"ExcludeDirs"};
    ZUM_ConfigUser* m_user;
};
