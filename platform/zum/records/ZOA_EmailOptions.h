// Options of one kind of e-mail that a command or the user configuration sends (a report, a
// notification): the subject, the attachment format and flags, and what the sender supports.
//
// Every command builds its options with (9, 615, 64): attachment format 9 (Excel), the supported
// formats HTML, text, CSV, XML, PDF and Excel (bit mask 615), and the supported flag
// ZOA_EMAIL_ZIP_ATTACHMENT (64). Stored form: "<prefix>EmailSubject", "<prefix>EmailFormat" and
// "<prefix>EmailFlags"; the supported formats and flags are what the sender can do, not a setting,
// and are not stored.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

class ZOA_ConfigObj;

// Flags: the attached report goes as a ZIP archive.
inline constexpr uint32_t ZOA_EMAIL_ZIP_ATTACHMENT = 0x40;
// The report formats an e-mail can carry: 0 HTML, 1 text, 2 CSV, 5 XML, 6 PDF, 9 Excel.
inline constexpr uint32_t ZOA_EMAIL_REPORT_FORMATS = 615;

class ZOA_EmailOptions : public ZOA_Object {
public:
    ZOA_EmailOptions(uint32_t format, uint32_t supportedFormats, uint32_t supportedFlags);
    ~ZOA_EmailOptions() override = default;

    const char* GetSubject() const { return m_subject; }
    void SetSubject(const char* text) { norv::CopyText(m_subject, sizeof m_subject, text ? text : ""); }
    uint32_t GetFormat() const { return m_format; }
    void SetFormat(uint32_t format) { m_format = format; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetSupportedFlags() const { return m_supportedFlags; }
    void SetSupportedFlags(uint32_t flags) { m_supportedFlags = flags; }
    uint32_t GetSupportedFormats() const { return m_supportedFormats; }
    void SetSupportedFormats(uint32_t formats) { m_supportedFormats = formats; }
    // Bit (format modulo 32) of the supported formats: nonzero when the format can be sent.
    uint32_t IsFormatSupported(uint32_t format) const { return m_supportedFormats & (1u << (format % 32)); }

    // Appends the three stored fields (prefix may be null); 1 on success.
    int Serialize(ZOA_ConfigObj* obj, const char* prefix) const;
    // Reads them; an absent field keeps its value. 1, or 0 for a null object.
    int Deserialize(ZOA_ConfigObj* obj, const char* prefix);
    // Copies every field of other (the supported formats and flags too); 0 for null.
    int SetContent(const ZOA_EmailOptions* other);

private:
    char m_subject[ZOA_MAX_NAME] = {};
    uint32_t m_format;
    uint32_t m_flags = 0;
    uint32_t m_supportedFlags;
    uint32_t m_supportedFormats;
};
