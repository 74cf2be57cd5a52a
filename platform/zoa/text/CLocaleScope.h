// While alive, the calling thread formats and parses numbers in the C locale, whatever locale the
// program runs in (Qt sets it from the environment): a decimal comma must never reach a stored
// file, an export or a PDF page.
#pragma once

#include <locale.h>

namespace norv {

class CLocaleScope {
public:
    CLocaleScope() {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (cLocale) m_old = uselocale(cLocale);
    }
    ~CLocaleScope() {
        if (m_old) uselocale(m_old);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_old = locale_t(0);
};

} // namespace norv
