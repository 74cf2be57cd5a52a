// Copies of stored commands through their configuration-object form: the only way a command (which
// owns lists) is copied.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <new>

namespace norv {

// target becomes a copy of source: source writes its stored form, target reads it. 1 on success.
template <class Command> int CopyCommandContent(Command* target, Command* source) {
    if (!target || !source) return 0;
    if (target == source) return 1;
    ZOA_ConfigObj form("Command");
    return source->Serialize(&form) && target->Deserialize(&form) ? 1 : 0;
}

// A new command for the same user configuration holding a copy of source; null (reported at
// level 5) when it cannot be made or filled, never a partial copy.
template <class Command> Command* CloneCommand(Command* source) {
    Command* copy = new (std::nothrow) Command(source->GetConfigUser());
    if (!copy || !copy->IsValid()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create command object");
        ZOA_Destroy(copy);
        return nullptr;
    }
    if (!copy->SetContent(source)) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}

} // namespace norv
