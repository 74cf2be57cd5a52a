// How far a search has got. While the walk runs nobody knows how much is left, so the figure is
// "busy" and carries no percentage. Once the walk is over and every file it found is grouped, the
// work left is the reading still to come: each file of a shared size is read for its partial CRC
// (or whole, when small) and may be read whole for its signature. That second read is counted as
// work to come until it is known not to be needed (the file's CRC stayed alone once every file of
// its size was read), so the work left only shrinks and the percentage of the work done is honest.
// The percentage never goes back, and reaches 100 only when the run has ended.
//
// Work is counted in bytes, with the cost of opening a file counted as kFileCost bytes, so that a
// tree of many small files moves the figure as much as one of few large ones.
//
// The engine's search thread writes (everything but the two readers); any thread reads. What it
// counts per size group lives in the group's record, which the search thread owns: a lookup fewer
// for every file.
#pragma once

#include "model/ZOA_DupGroups.h"

#include <atomic>
#include <cstdint>

namespace norv {

class DupSearchProgress {
public:
    static constexpr uint64_t kFileCost = 32 * 1024;

    // What a file's first read (partial CRC, or CRC and signature of a small file) told.
    enum class FirstRead {
        Failed,      // unreadable: no second read
        Lone,        // its CRC is the only one so far: a second read only if another file matches
        NeedsSecond, // its CRC is shared: its signature read is queued
        Complete,    // its CRC is shared and the read gave its signature too
    };

    static uint64_t Units(uint64_t bytes) { return bytes + kFileCost; }

    // A new run: busy, nothing known.
    void Begin();
    // A first read of a file of the group is queued; first and second are the units of the first
    // read and of a whole read.
    void FirstQueued(tagZOA_DUP_SIZE* group, uint64_t first, uint64_t second);
    void FirstDone(tagZOA_DUP_SIZE* group, uint64_t first, uint64_t second, FirstRead outcome);
    // A queued first read that will not happen (its path cannot be built).
    void FirstDropped(tagZOA_DUP_SIZE* group, uint64_t first, uint64_t second);
    // A file whose CRC was alone met a second one: its whole read is queued.
    void LonePaired(tagZOA_DUP_SIZE* group, uint64_t second);
    void SecondDone(uint64_t second);
    void SecondDropped(uint64_t second);
    // Recomputes the figure; walkOver once the walk has ended and each file it found is grouped.
    void Publish(bool walkOver);
    // The run ended; completed: every file was read, the figure is 100.
    void End(bool completed);

    bool IsBusy() const { return m_busy.load(std::memory_order_relaxed); }
    // Percent of the work done, 0-100; 0 while busy.
    uint32_t GetPercent() const { return m_percent.load(std::memory_order_relaxed); }

private:
    void Remove(uint64_t units) { m_remaining -= units < m_remaining ? units : m_remaining; }
    void FirstBack(tagZOA_DUP_SIZE* group);

    uint64_t m_done = 0;
    uint64_t m_remaining = 0;
    std::atomic<bool> m_busy{true};
    std::atomic<uint32_t> m_percent{0};
};

} // namespace norv
