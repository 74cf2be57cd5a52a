// The trend of one measured value (for example the space a search finds, run after run): the
// values in time order, the last one, a status code and trend figure that its owner works out, and
// a text that shows them. The record owns its values; a copy copies them.
#pragma once

#include "zoa/core/ZOA_List.h"

struct tagZOA_TREND_VALUE {
    uint64_t time = 0; // absolute time of the measurement
    uint64_t value = 0;
};

class ZUM_ValueTrend : public ZOA_Object {
public:
    ZUM_ValueTrend() { m_valid = 1; }
    ZUM_ValueTrend(const ZUM_ValueTrend& other);
    ZUM_ValueTrend& operator=(const ZUM_ValueTrend& other);
    ~ZUM_ValueTrend() override { ClearValues(); }

    uint32_t GetStatusCode() const { return m_statusCode; }
    void SetStatusCode(uint32_t code) { m_statusCode = code; }
    double GetStatusTrend() const { return m_statusTrend; }
    void SetStatusTrend(double trend) { m_statusTrend = trend; }
    const char* GetTrendString() const { return m_trendString; }
    // Cut to 259 bytes at a character boundary.
    void SetTrendString(const char* text);
    uint64_t GetLastValue() const { return m_lastValue; }
    ZOA_List<tagZOA_TREND_VALUE*>* GetValues() { return &m_values; }
    const ZOA_List<tagZOA_TREND_VALUE*>* GetValues() const { return &m_values; }

    // Appends a measurement, which becomes the last value. 1, or 0 without memory.
    int AddValue(uint64_t time, uint64_t value);
    // Destroys every value; the last value becomes 0.
    void ClearValues();

private:
    uint32_t m_statusCode = 0;
    double m_statusTrend = 0.0;
    char m_trendString[ZOA_MAX_NAME] = {};
    uint64_t m_lastValue = 0;
    ZOA_List<tagZOA_TREND_VALUE*> m_values;
};
