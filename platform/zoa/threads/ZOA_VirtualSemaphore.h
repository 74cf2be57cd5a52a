// Platform counting semaphore: Wait gives 1 when a count was taken, 15 on time-out.
#pragma once

#include "zoa/threads/ZOA_SyncObject.h"

class ZOA_VirtualSemaphore : public ZOA_SyncObject {
public:
    virtual uint32_t Wait(uint32_t timeout) = 0;
    // Adds one count; 0 (nothing added) when the count would pass the maximum.
    virtual int Release() = 0;
    // Adds several counts at once, all or none.
    virtual int ReleaseMany(uint32_t count) = 0;
    // Takes up to max counts that are there, without waiting; the number taken.
    virtual uint32_t TryWaitMany(uint32_t max) {
        uint32_t taken = 0;
        while (taken < max && Wait(0) == ZOA_WAIT_SIGNALED)
            ++taken;
        return taken;
    }
    // While on, a Wait that finds no count gives 15 at once instead of sleeping, and the sleepers
    // wake: for an owner that stops the consumers of a queue. Counts are taken as always. 1, or 0
    // when the semaphore cannot be interrupted.
    virtual int Interrupt(int on) {
        (void)on;
        return 0;
    }
    // Ends one wait that finds no count, as a time-out (15): the one asleep, or the next one to
    // come. For an owner that must look at something other than the counts now (a producer that
    // ended) without polling. 1, or 0 when the semaphore cannot be woken.
    virtual int Wake() { return 0; }
};

ZOA_VirtualSemaphore* ZOA_CreateSemaphore(uint32_t initialCount, uint32_t maximumCount);
