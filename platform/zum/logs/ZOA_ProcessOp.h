// One entry of a process log: when (date and time texts), what (usually a file or directory name)
// and what went wrong.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

inline constexpr size_t ZOA_PROCESS_OP_DATE = 12;

class ZOA_ProcessOp : public ZOA_Object {
public:
    ZOA_ProcessOp();
    ~ZOA_ProcessOp() override;

    const char* GetDate() const { return m_date; }
    const char* GetTime() const { return m_time; }
    // Both cut to 11 bytes.
    void SetDate(const char* date);
    void SetTime(const char* time);

    // The texts, or "" when none is set.
    const char* GetName() const { return m_name ? m_name : ""; }
    const char* GetDescription() const { return m_description ? m_description : ""; }
    // A null or empty text leaves the field empty. With mask set, every ASCII letter becomes 'X'
    // (digits, punctuation, separators and bytes above 127 stay), so a log can be shown or sent
    // without the names in it. 0 only when the copy cannot be allocated (the field is then empty).
    int SetName(const char* name, int mask = 0);
    int SetDescription(const char* text);

private:
    char m_date[ZOA_PROCESS_OP_DATE] = {};
    char m_time[ZOA_PROCESS_OP_DATE] = {};
    char* m_name = nullptr;
    char* m_description = nullptr;
};
