/*
 * Keeps a list of separately allocated time and value pairs, which the record itself deletes.
 * Copying is built on ClearValues and AddValue, so the copy gets its own pairs and the last value
 * follows the list.
 */
#include "zum/records/ZUM_ValueTrend.h"

#include "zoa/text/ZOA_Text.h"

#include <new>

ZUM_ValueTrend::ZUM_ValueTrend(const ZUM_ValueTrend& other) : ZOA_Object() {
    // Set before the assignment, which may lower it to 0; set afterwards, it would hide an
    // incomplete copy.
    m_valid = 1;
    *this = other;
}

ZUM_ValueTrend& ZUM_ValueTrend::operator=(const ZUM_ValueTrend& other) {
    // Without this test, assigning a record to itself would delete the values before they are
    // copied.
    if (this == &other) return *this;
    ClearValues();
    m_statusCode = other.m_statusCode;
    m_statusTrend = other.m_statusTrend;
    norv::CopyText(m_trendString, other.m_trendString);
    for (const ZOA_ListItem<tagZOA_TREND_VALUE*>& item : other.m_values)
        if (!AddValue(item.GetData()->time, item.GetData()->value)) {
            m_valid = 0; // out of memory: a copy that is not whole says so
            break;
        }
    m_lastValue = other.m_lastValue;
    return *this;
}

void ZUM_ValueTrend::SetTrendString(const char* text) {
    norv::CopyText(m_trendString, sizeof m_trendString, text);
}

int ZUM_ValueTrend::AddValue(uint64_t time, uint64_t value) {
    auto* record = new (std::nothrow) tagZOA_TREND_VALUE{time, value};
    if (!record) return 0;
    if (!m_values.AddItemToTail(record)) {
        // The list did not take the record, so it must be deleted here.
        delete record;
        return 0;
    }
    m_lastValue = value;
    return 1;
}

void ZUM_ValueTrend::ClearValues() {
    for (ZOA_ListItem<tagZOA_TREND_VALUE*>& item : m_values)
        delete item.GetData();
    m_values.Clear();
    m_lastValue = 0;
}
