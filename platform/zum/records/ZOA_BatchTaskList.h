// The tasks of a batch run; item id = the task's BatchTaskId. The list owns its tasks.
//
// Configuration-object form ("TaskListObj" of the protocol): one child per task in list order,
// named by its decimal task id, holding the ZOA_BatchTask form. Deserialize empties the list
// first. Copies go through this form (SetContent); the list itself cannot be copied.
#pragma once

#include "zum/records/ZOA_BatchTask.h"

class ZOA_BatchTaskList : public ZOA_List<ZOA_BatchTask*> {
public:
    ZOA_BatchTaskList() = default;
    ~ZOA_BatchTaskList() override { ClearAll(); }

    // By item id: 1 with the task, 0 (out unchanged) when there is none.
    int GetTask(uint32_t id, ZOA_BatchTask** out) const { return GetItem(id, out); }
    // Takes ownership of the task and appends it under its task id; 0 (task not taken) on failure.
    int AddTask(ZOA_BatchTask* task);
    // Destroys the first task with the id; 0 when there is none.
    int DeleteTask(uint32_t id);
    // Destroys every task and empties the list. 1.
    int ClearAll();

    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
    // Replaces the content with a copy of the other list's, through the configuration-object form.
    int SetContent(const ZOA_BatchTaskList& other);
};
