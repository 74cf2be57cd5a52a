// The console's hold on a server client: destroyed through the object protocol.
#pragma once

#include "protocol/ZOA_NorvaleInterface.h"

#include <memory>

namespace norv {

struct ServerClientDestroyer {
    void operator()(ZOA_NorvaleInterface* c) const { c->Destroy(); }
};
using ServerClientPtr = std::unique_ptr<ZOA_NorvaleInterface, ServerClientDestroyer>;

} // namespace norv
