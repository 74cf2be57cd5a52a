// Owner-side wrapper of a platform event; every call is forwarded unchanged.
#pragma once

#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

// Owns one platform event, made in the constructor and destroyed with the wrapper, and passes each
// call on to it; if it could not be made, m_valid is not set here and the calls return 0.
class ZOA_Event : public ZOA_VirtualEvent {
public:
    ZOA_Event(int manualReset, int initiallySet) : m_event(ZOA_CreateEvent(manualReset, initiallySet)) {
        if (!m_event) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_VirtualEvent");
            return;
        }
        m_valid = 1;
    }
    ~ZOA_Event() override { ZOA_Destroy(m_event); }

    uint32_t Wait(uint32_t timeout) override { return m_event ? m_event->Wait(timeout) : 0; }
    int Set() override { return m_event ? m_event->Set() : 0; }
    int Pulse() override { return m_event ? m_event->Pulse() : 0; }
    int Reset() override { return m_event ? m_event->Reset() : 0; }

private:
    // Null when creation failed, hence the test in each call.
    ZOA_VirtualEvent* m_event;
};
