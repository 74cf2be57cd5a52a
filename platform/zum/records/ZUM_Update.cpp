/*
 * Turns version texts into comparable numbers and gives the record's text setters one shared copy
 * routine.
 */
#include "zum/records/ZUM_Update.h"

#include "zoa/text/ZOA_Text.h"

#include <cstdlib>

uint32_t ZOA_GetAbsVersion(const char* version) {
    if (!version) return 0;
    uint32_t parts[3] = {0, 0, 0};
    const char* p = version;
    for (uint32_t& part : parts) {
        uint32_t value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<uint32_t>(*p - '0');
            // Capping after each digit keeps a part within three decimal places and prevents
            // overflow: "1.2000.3" gives 1999003.
            if (value > 999) value = 999;
            ++p;
        }
        part = value;
        // Anything but a dot ends the parse, so "16.9-b2" gives 16009000.
        if (*p != '.') break;
        ++p;
    }
    return parts[0] * 1000000u + parts[1] * 1000u + parts[2];
}

void ZUM_Update::Copy(char* field, size_t capacity, const char* text) {
    norv::CopyText(field, capacity, text ? text : "");
}
