/*
 * Allocates and releases the aligned data buffer of a copy; Init may be called again, since it
 * frees the old buffer and clears m_valid before trying for a new one.
 */
#include "zoa/files/ZOA_CopyBuffer.h"

#include <cstdlib>

ZOA_CopyBuffer::~ZOA_CopyBuffer() {
    std::free(m_buffer);
}

int ZOA_CopyBuffer::Init(uint32_t length, uint32_t alignment) {
    std::free(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
    m_valid = 0;
    if (length == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment < sizeof(void*))
        return 0;
    void* buffer = nullptr;
    if (posix_memalign(&buffer, alignment, length) != 0) return 0;
    m_buffer = static_cast<unsigned char*>(buffer);
    m_length = length;
    m_valid = 1;
    return 1;
}
