// A page started by ZOA_PdfDocument::AddPage. The document owns it: never destroy it yourself.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <cstdint>

class ZOA_PdfPage : public ZOA_Object {
public:
    ZOA_PdfPage() { m_valid = 1; }

    // The number (from 1) of the page that this break started in the last Save; 0 before any.
    uint32_t GetPageNumber() const { return m_number; }
    void SetPageNumber(uint32_t number) { m_number = number; }

private:
    uint32_t m_number = 0;
};
