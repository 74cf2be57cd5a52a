/*
 * Keeps an ordered, owning list of search commands and guards the uniqueness of their names when
 * commands are added, copied or renamed. Both AddCommand forms and CopyCommand validate the name,
 * obtain a fresh object and pass it to AppendNew, which assigns the id; Deserialize appends
 * directly because stored commands bring their own ids. Each removal goes through DestroyItem, so
 * the list entry and its command go together. Successful edits raise m_commandsStatus, while
 * m_nextCommandId moves forward until ClearAll resets it.
 */
#include "model/ZOA_DupCommandList.h"

#include "zoa/core/ZOA_Report.h"

#include <cinttypes>
#include <cstring>
#include <new>

ZOA_DupCommandList::ZOA_DupCommandList(ZUM_ConfigUser* user) : m_user(user) {}

ZOA_DupCommandList::~ZOA_DupCommandList() {
    ClearAll();
}

// The command pointer is read before the item is deleted, since it can't be fetched from the item
// afterwards. The change counter is left to the callers, so ClearAll counts once however many
// commands it removes.
int ZOA_DupCommandList::DestroyItem(ZOA_List<ZOA_DupCommand*>& list, ZOA_ListItem<ZOA_DupCommand*>* item) {
    ZOA_DupCommand* command = item->GetData();
    list.DeleteListItem(item);
    ZOA_Destroy(command);
    return 1;
}

int ZOA_DupCommandList::ClearAll() {
    while (ZOA_ListItem<ZOA_DupCommand*>* item = GetHead())
        DestroyItem(*this, item);
    ++m_commandsStatus;
    m_nextCommandId = 0;
    return 1;
}

// The command must already carry its final name, because the item's name is taken from it here.
// Id, *outId and both counters change only after the append succeeds, so a failure uses up no id
// and the caller must still destroy the command.
int ZOA_DupCommandList::AppendNew(ZOA_DupCommand* command, uint32_t* outId) {
    if (!AddItemToTail(command, command->GetName(), m_nextCommandId)) return 0;
    command->SetId(m_nextCommandId);
    if (outId) *outId = m_nextCommandId;
    ++m_nextCommandId;
    ++m_commandsStatus;
    return 1;
}

int ZOA_DupCommandList::AddCommand(ZOA_DupCommand* command, uint32_t* outId) {
    if (!command || !*command->GetName()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommandList::AddCommand: command name is empty.");
        return 0;
    }
    if (IsCommandExists(command->GetName())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommandList::AddCommand: duplicate command name - %s",
                   command->GetName());
        return 0;
    }
    // Cloning comes after the name checks, so a rejected name costs no copy. From here the clone
    // belongs to this function until AppendNew accepts it.
    ZOA_DupCommand* copy = command->Clone();
    if (!copy) return 0;
    if (!AppendNew(copy, outId)) {
        copy->Destroy();
        return 0;
    }
    return 1;
}

int ZOA_DupCommandList::AddCommand(const char* name, uint32_t* outId) {
    if (!name || !*name) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommandList::AddCommand: command name is empty.");
        return 0;
    }
    if (IsCommandExists(name)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommandList::AddCommand: duplicate command name - %s", name);
        return 0;
    }
    ZOA_DupCommand* command = new (std::nothrow) ZOA_DupCommand(m_user);
    // A failed nothrow allocation gives null, so that test must come before IsValid.
    if (!command || !command->IsValid()) {
        ZOA_Destroy(command);
        return 0;
    }
    command->SetName(name);
    if (!AppendNew(command, outId)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupCommandList::AddCommand: Cannot add duplicate files search command");
        command->Destroy();
        return 0;
    }
    return 1;
}

int ZOA_DupCommandList::CopyCommand(const char* name, const char* newName) {
    ZOA_DupCommand* source = nullptr;
    if (!GetCommand(name, &source)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid command name - %s", name ? name : "");
        return 0;
    }
    // A copy without a name of its own would share the source's name.
    if (!newName || !*newName) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommandList::CopyCommand: command name is empty.");
        return 0;
    }
    if (IsCommandExists(newName)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicate command name - %s", newName);
        return 0;
    }
    ZOA_DupCommand* copy = source->Clone();
    if (!copy) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot copy profile - %s", source->GetName());
        return 0;
    }
    // The clone still has the source's name; it must be replaced before AppendNew copies the name
    // into the item.
    copy->SetName(newName);
    if (!AppendNew(copy, nullptr)) {
        copy->Destroy();
        return 0;
    }
    return 1;
}

int ZOA_DupCommandList::RenameCommand(const char* oldName, const char* newName) {
    ZOA_ListItem<ZOA_DupCommand*>* item = oldName ? GetListItem(oldName) : nullptr;
    if (!item) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid command name - %s", oldName ? oldName : "");
        return 0;
    }
    if (!newName || !*newName) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommandList::RenameCommand: command name is empty.");
        return 0;
    }
    // The lookup also finds the item being renamed, so giving a command its present name is
    // refused as a duplicate.
    if (IsCommandExists(newName)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicate command name - %s", newName);
        return 0;
    }
    // The item found is renamed itself: ids may repeat in a list read from an old file.
    if (!item->SetName(newName)) return 0;
    // Lookups use the item's name and Serialize uses the command's, so both must change. The item
    // goes first because its failure returns while the two names still agree.
    item->GetData()->SetName(newName);
    ++m_commandsStatus;
    return 1;
}

int ZOA_DupCommandList::DeleteCommand(const char* name) {
    ZOA_ListItem<ZOA_DupCommand*>* item = name ? GetListItem(name) : nullptr;
    if (!item) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid command name - %s", name ? name : "");
        return 0;
    }
    DestroyItem(*this, item);
    ++m_commandsStatus;
    return 1;
}

// The freed id is not handed out again: after deleting 2 from ids 0, 1, 2, the next command gets
// 3.
int ZOA_DupCommandList::DeleteCommand(uint32_t id) {
    ZOA_ListItem<ZOA_DupCommand*>* item = GetListItem(id);
    if (!item) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid command ID - %" PRIu32, id);
        return 0;
    }
    DestroyItem(*this, item);
    ++m_commandsStatus;
    return 1;
}

// A command already at the head also counts as success, so the counter can grow without a change
// of order.
int ZOA_DupCommandList::MoveCommandUp(const char* name) {
    if (!name || !MoveItemUp(name)) return 0;
    ++m_commandsStatus;
    return 1;
}

int ZOA_DupCommandList::MoveCommandDown(const char* name) {
    if (!name || !MoveItemDown(name)) return 0;
    ++m_commandsStatus;
    return 1;
}

// Shortcuts are not checked for uniqueness here, so list order decides between equal ones. *out is
// untouched when nothing matches.
int ZOA_DupCommandList::GetCommandByKey(const char* key, ZOA_DupCommand** out) const {
    if (!key) return 0;
    for (const ZOA_ListItem<ZOA_DupCommand*>& item : *this) {
        if (std::strcmp(item.GetData()->GetShortcut(), key) == 0) {
            if (out) *out = item.GetData();
            return 1;
        }
    }
    return 0;
}

// The target's previous content is dropped first. After a failure it holds the commands written
// before the failing one.
int ZOA_DupCommandList::Serialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->Clear();
    for (ZOA_ListItem<ZOA_DupCommand*>& item : *this) {
        ZOA_DupCommand* command = item.GetData();
        ZOA_ConfigObj* child = obj->AddConfigObj(command->GetName());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create command object");
            return 0;
        }
        if (!command->Serialize(child)) {
            // The half-written child is detached before it is deleted, so obj keeps no pointer to
            // freed memory.
            obj->RemoveField(child);
            delete child;
            return 0;
        }
    }
    return 1;
}

int ZOA_DupCommandList::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    // This also raises the change counter, so callers notice the lost commands even if reading
    // fails later.
    ClearAll();
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        ZOA_DupCommand* command = new (std::nothrow) ZOA_DupCommand(m_user);
        if (!command || !command->IsValid()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create command info object");
            ZOA_Destroy(command);
            return 0;
        }
        // The command is read first because its name and id, needed for the item, come from its
        // own stored fields. If either step fails the list doesn't own the command, so it is
        // destroyed here.
        if (!command->Deserialize(static_cast<ZOA_ConfigObj*>(field)) ||
            !AddItemToTail(command, *command->GetName() ? command->GetName() : nullptr, command->GetId())) {
            command->Destroy();
            return 0;
        }
        // An id of all ones would wrap the counter back to 0.
        if (command->GetId() != ZOA_NO_ID && command->GetId() >= m_nextCommandId)
            m_nextCommandId = command->GetId() + 1;
    }
    ++m_commandsStatus;
    return 1;
}
