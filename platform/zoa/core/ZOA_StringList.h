// Lines of text in memory (an e-mail body, a report written to a list). The list owns its texts:
// AddString stores a copy, Clear and the destructor free them.
//
// Remove lines only through Clear: the base list's delete operations would leave the text to the
// caller (DeleteItem(id, &text) hands it out; free it with ZOA_StringList::FreeString).
#pragma once

#include "zoa/core/ZOA_List.h"

#include <cstring>
#include <new>

class ZOA_StringList : public ZOA_List<char*> {
public:
    ZOA_StringList() = default;
    ~ZOA_StringList() override { Clear(); }

    // Appends a copy of the text as one line; 1, or 0 for a null text or a failed allocation.
    int AddString(const char* text) {
        if (!text) return 0;
        size_t n = std::strlen(text) + 1;
        char* copy = new (std::nothrow) char[n];
        if (!copy) return 0;
        std::memcpy(copy, text, n);
        if (!AddItemToTail(copy)) {
            delete[] copy;
            return 0;
        }
        return 1;
    }
    // Frees every text and deletes every line.
    int Clear() {
        for (ZOA_ListItem<char*>& item : *this)
            FreeString(item.GetData());
        return ZOA_List<char*>::Clear();
    }
    static void FreeString(char* text) { delete[] text; }
};
