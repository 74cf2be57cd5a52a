// Platform mutex (recursive for its owning thread): Lock gives 1 when acquired, 15 on time-out.
#pragma once

#include "zoa/threads/ZOA_SyncObject.h"

class ZOA_VirtualMutex : public ZOA_SyncObject {
public:
    virtual uint32_t Lock(uint32_t timeout) = 0;
    virtual int Unlock() = 0;
};

ZOA_VirtualMutex* ZOA_CreateMutex();
