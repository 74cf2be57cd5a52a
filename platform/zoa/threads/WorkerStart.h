// The start of a pool of worker threads (ZOA_ThreadObj children made as Worker(owner, id)), one
// loop for every pool.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <cerrno>
#include <cstdint>
#include <new>

namespace norv {

// Makes count workers with the ids 0 to count - 1, keeps each at the tail of workers and starts its
// thread. A worker that cannot be made, kept or started is destroyed, *lastError gets its error
// (ENOMEM when it could not be made or kept) and failed() is called. Returns how many started.
template <class Worker, class Owner, class Failed>
uint32_t StartWorkers(ZOA_List<Worker*>& workers, Owner* owner, uint32_t count, uint32_t* lastError,
                      Failed failed) {
    uint32_t started = 0;
    for (uint32_t id = 0; id < count; ++id) {
        auto* worker = new (std::nothrow) Worker(owner, id);
        uint32_t error = ENOMEM;
        if (worker && worker->IsValid() && workers.AddItemToTail(worker)) {
            if (worker->Lock(&error)) {
                ++started;
                continue;
            }
            workers.DeleteTailItem();
        }
        *lastError = error;
        delete worker;
        failed();
    }
    return started;
}

template <class Worker, class Owner>
uint32_t StartWorkers(ZOA_List<Worker*>& workers, Owner* owner, uint32_t count, uint32_t* lastError) {
    return StartWorkers(workers, owner, count, lastError, [] {});
}

} // namespace norv
