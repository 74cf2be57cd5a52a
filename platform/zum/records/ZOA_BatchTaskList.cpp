/*
 * Keeps heap-allocated tasks in a list, deletes them in DeleteTask and ClearAll, and saves or
 * restores them through a configuration object.
 */
#include "zum/records/ZOA_BatchTaskList.h"

#include "zoa/config/ZOA_ConfigObj.h"

#include <new>
#include <string>

int ZOA_BatchTaskList::AddTask(ZOA_BatchTask* task) {
    // The item id is taken from the task at this moment, so its BatchTaskId must be set first; a
    // later SetBatchTaskId does not move the task to the new id in the list.
    return task ? AddItemToTail(task, task->GetBatchTaskId()) : 0;
}

int ZOA_BatchTaskList::DeleteTask(uint32_t id) {
    ZOA_BatchTask* task = nullptr;
    if (!DeleteItem(id, &task)) return 0;
    delete task;
    return 1;
}

int ZOA_BatchTaskList::ClearAll() {
    for (ZOA_ListItem<ZOA_BatchTask*>& item : *this)
        delete item.GetData();
    Clear();
    return 1;
}

int ZOA_BatchTaskList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    for (const ZOA_ListItem<ZOA_BatchTask*>& item : *this) {
        ZOA_ConfigObj* child = obj->AddConfigObj(std::to_string(item.GetData()->GetBatchTaskId()).c_str());
        if (!child || !item.GetData()->Serialize(child)) return 0;
    }
    return 1;
}

int ZOA_BatchTaskList::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* task = new (std::nothrow) ZOA_BatchTask();
        if (!task) return 0;
        if (!task->Deserialize(static_cast<ZOA_ConfigObj*>(field)) || !AddTask(task)) {
            // AddTask takes the task only when it succeeds, so on failure it is still this
            // method's to delete; tasks read earlier stay in the list.
            delete task;
            return 0;
        }
    }
    return 1;
}

int ZOA_BatchTaskList::SetContent(const ZOA_BatchTaskList& other) {
    if (&other == this) return 1;
    ZOA_ConfigObj form("TaskListObj");
    return other.Serialize(&form) && Deserialize(&form) ? 1 : 0;
}
