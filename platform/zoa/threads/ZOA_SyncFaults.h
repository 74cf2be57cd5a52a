// Test hook: makes the next platform event, mutex or semaphore creations fail.
#pragma once

namespace norv::testing {
void FailNextSyncCreations(int count);
}
