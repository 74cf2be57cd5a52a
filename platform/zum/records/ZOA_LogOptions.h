// Options of one log file of the user configuration (error, task or message log).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

class ZOA_LogOptions : public ZOA_Object {
public:
    ZOA_LogOptions() { m_valid = 1; }
    ZOA_LogOptions(uint32_t mode, uint32_t format, uint32_t history);
    ZOA_LogOptions(const ZOA_LogOptions& other);
    ZOA_LogOptions& operator=(const ZOA_LogOptions& other);

    uint32_t GetMode() const { return m_mode; }
    void SetMode(uint32_t mode) { m_mode = mode; }
    // Numbered like report formats: 0 HTML, 1 text, 2 CSV, 5 XML, 6 PDF.
    uint32_t GetFormat() const { return m_format; }
    void SetFormat(uint32_t format) { m_format = format; }
    uint32_t GetHistory() const { return m_history; }
    void SetHistory(uint32_t history) { m_history = history; }

    // "html", "csv", "xml", "pdf" for formats 0, 2, 5, 6; "txt" for every other format.
    const char* GetFileExtension() const;

    // Fields "<prefix>Mode", "<prefix>Format", "<prefix>History" (prefix may be null).
    int Serialize(ZOA_ConfigObj* obj, const char* prefix = nullptr) const;
    int Deserialize(ZOA_ConfigObj* obj, const char* prefix = nullptr);

private:
    uint32_t m_mode = 0;
    uint32_t m_format = 1;
    uint32_t m_history = 0;
};
