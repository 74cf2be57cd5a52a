// The user's duplicate-search commands (profiles) in display order. Every command has a unique,
// non-empty name and a unique id: the item's name is the command's Name and the item's id its Id.
// The list owns its commands. CommandsStatus grows with every successful change, so callers that
// kept a value learn that the list changed.
//
// Stored form: one child object per command, in list order, named by the command's name and
// holding the command's own form. Reading takes ids and names from the commands' own fields; the
// next id continues above the highest stored id.
#pragma once

#include "model/ZOA_DupCommand.h"

class ZOA_DupCommandList : public ZOA_List<ZOA_DupCommand*> {
public:
    explicit ZOA_DupCommandList(ZUM_ConfigUser* user);
    ~ZOA_DupCommandList() override;

    // Removes and destroys every command; the next id starts again at 0. 1.
    int ClearAll();

    // Adds a copy of command (the caller keeps its own) under the next id, given in *outId.
    int AddCommand(ZOA_DupCommand* command, uint32_t* outId);
    // Adds a new default command with that name.
    int AddCommand(const char* name, uint32_t* outId);
    // Adds a copy of the command named name under newName.
    int CopyCommand(const char* name, const char* newName);
    int RenameCommand(const char* oldName, const char* newName);
    int DeleteCommand(const char* name);
    int DeleteCommand(uint32_t id);
    // Swap with the neighbour; 1 also at the head (up) or tail (down); 0 for an unknown name.
    int MoveCommandUp(const char* name);
    int MoveCommandDown(const char* name);

    int GetCommand(const char* name, ZOA_DupCommand** out) const { return name ? GetItem(name, out) : 0; }
    int GetCommand(uint32_t id, ZOA_DupCommand** out) const { return GetItem(id, out); }
    int IsCommandExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    // The first command whose shortcut equals key exactly ("" finds one without a shortcut).
    int GetCommandByKey(const char* key, ZOA_DupCommand** out) const;
    uint32_t GetCommandsStatus() const { return m_commandsStatus; }
    ZUM_ConfigUser* GetConfigUser() const { return m_user; }

    int Serialize(ZOA_ConfigObj* obj);
    // Replaces the commands with the stored ones. 0 when one cannot be read; the commands read
    // before it stay.
    int Deserialize(ZOA_ConfigObj* obj);

private:
    // Appends an owned command under the next id; the list takes it only on success.
    int AppendNew(ZOA_DupCommand* command, uint32_t* outId);
    static int DestroyItem(ZOA_List<ZOA_DupCommand*>& list, ZOA_ListItem<ZOA_DupCommand*>* item);

    ZUM_ConfigUser* m_user;
    uint32_t m_nextCommandId = 0;
    uint32_t m_commandsStatus = 0;
};
