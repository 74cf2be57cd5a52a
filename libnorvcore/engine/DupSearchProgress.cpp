#include "engine/DupSearchProgress.h"

#include <algorithm>

namespace norv {

void DupSearchProgress::Begin() {
    m_done = 0;
    m_remaining = 0;
    m_busy.store(true, std::memory_order_relaxed);
    m_percent.store(0, std::memory_order_relaxed);
}

void DupSearchProgress::FirstQueued(tagZOA_DUP_SIZE* group, uint64_t first, uint64_t second) {
    m_remaining += first + second;
    ++group->firstReadsOut;
}

void DupSearchProgress::FirstDone(tagZOA_DUP_SIZE* group, uint64_t first, uint64_t second,
                                  FirstRead outcome) {
    m_done += first;
    Remove(first);
    switch (outcome) {
    case FirstRead::Failed:
    case FirstRead::Complete:
        Remove(second);
        break;
    case FirstRead::Lone:
        group->loneUnits += second;
        break;
    case FirstRead::NeedsSecond:
        break;
    }
    FirstBack(group);
}

void DupSearchProgress::FirstDropped(tagZOA_DUP_SIZE* group, uint64_t first, uint64_t second) {
    Remove(first + second);
    FirstBack(group);
}

void DupSearchProgress::FirstBack(tagZOA_DUP_SIZE* group) {
    if (!group) return;
    if (group->firstReadsOut > 0) --group->firstReadsOut;
    if (group->firstReadsOut > 0) return;
    // No read of the group is out: a CRC alone now stays alone unless the walk brings another
    // file of this size, which queues its own work.
    Remove(group->loneUnits);
    group->loneUnits = 0;
}

void DupSearchProgress::LonePaired(tagZOA_DUP_SIZE* group, uint64_t second) {
    if (group->loneUnits >= second) {
        group->loneUnits -= second; // still counted in the work left, now as a queued read
        return;
    }
    m_remaining += second; // given up on earlier, while the walk still ran
}

void DupSearchProgress::SecondDone(uint64_t second) {
    m_done += second;
    Remove(second);
}

void DupSearchProgress::SecondDropped(uint64_t second) {
    Remove(second);
}

void DupSearchProgress::Publish(bool walkOver) {
    if (!walkOver) return;
    const uint64_t total = m_done + m_remaining;
    const uint32_t percent = total ? uint32_t(std::min<uint64_t>(99, m_done * 100 / total)) : 0;
    if (percent > m_percent.load(std::memory_order_relaxed))
        m_percent.store(percent, std::memory_order_relaxed);
    m_busy.store(false, std::memory_order_relaxed);
}

void DupSearchProgress::End(bool completed) {
    if (completed) m_percent.store(100, std::memory_order_relaxed);
    m_busy.store(false, std::memory_order_relaxed);
}

} // namespace norv
