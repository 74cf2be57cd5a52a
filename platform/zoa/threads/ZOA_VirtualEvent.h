// Platform event: Wait gives 1 when set, 15 on time-out (milliseconds, ZOA_INFINITE for none).
#pragma once

#include "zoa/threads/ZOA_SyncObject.h"

class ZOA_VirtualEvent : public ZOA_SyncObject {
public:
    virtual uint32_t Wait(uint32_t timeout) = 0;
    virtual int Set() = 0;
    // Wakes the current waiters without leaving the event set.
    virtual int Pulse() = 0;
    virtual int Reset() = 0;
};

// manualReset 1: stays set until Reset; 0: the first successful wait clears it.
ZOA_VirtualEvent* ZOA_CreateEvent(int manualReset, int initiallySet);

// Waits until one of the events is set: 1 with *which (may be null) its index, 15 on time-out.
// Null entries are skipped; an auto-reset event is cleared as by its own Wait. A pulse does not
// wake it. The events must come from ZOA_CreateEvent (directly or through ZOA_Event).
uint32_t ZOA_WaitAny(ZOA_VirtualEvent* const* events, uint32_t count, uint32_t timeout, uint32_t* which);
