// A pool that hands out buffers and frees them all at once.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_MemPool : public ZOA_Object {
public:
    // Makes the pool ready for buffers; 1, or 0 when it cannot be.
    virtual int Init() = 0;
    // Gives back every buffer and page.
    virtual int ClearAll() = 0;
    // Gives back every buffer and keeps the pool ready for new ones; 1, or 0 when it cannot be.
    virtual int Reset() = 0;
    // A buffer of at least length bytes, or null.
    virtual unsigned char* AllocBuffer(uint32_t length) = 0;
    // 1 when the buffer was given back to the pool.
    virtual int ReleaseBuffer(void* buffer) = 0;
    // Sum of the lengths asked for since the pool was last emptied.
    virtual uint64_t GetAllocatedLength() = 0;
};
