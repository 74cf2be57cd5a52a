// One worker thread of a ZOA_SmpLoader: takes tasks from the pool's input queue until stopped.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"

class ZOA_SmpLoader;

class ZOA_SmpWorker : public ZOA_ThreadObj {
public:
    ZOA_SmpWorker(ZOA_SmpLoader* loader, uint32_t index);
    ~ZOA_SmpWorker() override;

    uint32_t ThreadFunc() override;
    uint32_t GetIndex() const { return m_index; }

private:
    ZOA_SmpLoader* m_loader;
    uint32_t m_index;
};
