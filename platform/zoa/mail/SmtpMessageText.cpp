/*
 * Turns outside text into addresses and header values for a mail. The address functions refuse
 * what they cannot take, and a list is split first and each part then checked like a single
 * address; the subject and file name functions never refuse but replace or encode the bytes a
 * header cannot carry. No state is kept between calls.
 */
#include "zoa/mail/SmtpMessageText.h"

#include "zoa/text/ZOA_Text.h"

#include <openssl/evp.h>

#include <cstdio>

namespace norv {

namespace {

// Bytes from 0x80 up pass, so UTF-8 addresses are accepted; CR and LF fall under the first test.
bool MailAddressByteOk(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return false;
    for (const char bad : std::string_view("<>(),;:\"[]\\")) // header specials
        if (c == static_cast<unsigned char>(bad)) return false;
    return true;
}

std::string_view MailTrim(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string MailBase64(std::string_view bytes) {
    // Four characters for each three bytes begun, plus one for the NUL that EVP_EncodeBlock adds:
    // 45 bytes need 61. The resize below drops the NUL again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

bool MailIsPlainAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

} // namespace

bool ExtractMailAddress(std::string_view text, std::string* address) {
    text = MailTrim(text);
    const size_t open = text.find('<');
    if (open != std::string_view::npos) {
        // Only the text between the first '<' and the next '>' counts; a name before it or words
        // after it are dropped.
        const size_t close = text.find('>', open);
        if (close == std::string_view::npos) return false;
        text = MailTrim(text.substr(open + 1, close - open - 1));
    }
    const size_t at = text.rfind('@');
    if (text.empty() || text.size() > 254 || at == 0 || at == std::string_view::npos || at + 1 == text.size())
        return false;
    for (const char c : text)
        if (!MailAddressByteOk(static_cast<unsigned char>(c))) return false;
    // Written only on success; a refused text leaves the caller's string as it was.
    address->assign(text);
    return true;
}

bool SplitMailAddresses(std::string_view text, std::vector<std::string>* addresses) {
    addresses->clear();
    size_t start = 0;
    // A start equal to the size gives one last empty part, which is skipped, as are those from
    // doubled or trailing separators.
    while (start <= text.size()) {
        size_t end = text.find_first_of(";,", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = MailTrim(text.substr(start, end - start));
        if (!part.empty()) {
            std::string address;
            // One bad part fails the whole list. The addresses before it stay in the vector, so
            // its content counts only when the result is true.
            if (!ExtractMailAddress(part, &address)) return false;
            addresses->push_back(std::move(address));
        }
        start = end + 1;
    }
    return !addresses->empty();
}

std::string CleanHeaderText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Remembers that the current run already has its space: "a\r\nb" becomes "a b".
    bool inControl = false;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            if (!inControl) out.push_back(' ');
            inControl = true;
        } else {
            out.push_back(c);
            inControl = false;
        }
    }
    return out;
}

std::string EncodeSubject(std::string_view subject) {
    const std::string clean = CleanHeaderText(subject);
    // With "Subject: " in front, 900 characters stay below the 998 that a mail line may have.
    if (MailIsPlainAscii(clean) && clean.size() <= 900) return clean;
    // Each encoded word stays within 75 characters: 45 bytes give 60 base64 characters.
    std::string out;
    std::string_view rest(clean);
    while (!rest.empty()) {
        // The longest word is 10 + 60 + 2 = 72 characters with its marks. Taking at least one byte
        // each round makes sure the loop ends.
        size_t take = Utf8PrefixLength(rest.data(), rest.size(), 45);
        if (take == 0) take = 1; // a stray byte on its own
        // The space after CRLF makes the next line a continuation; readers drop it between two
        // encoded words, so the subject joins up without gaps.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + MailBase64(rest.substr(0, take)) + "?=";
        rest.remove_prefix(take);
    }
    return out;
}

std::string FormatMailDate(time_t when) {
    // Own tables, because the names strftime gives follow the locale.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm t {};
    gmtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[t.tm_wday % 7], t.tm_mday,
                  kMonths[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string AttachmentDisposition(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string plain;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        c == '.' || c == '-' || c == '_' || c == '+' || c == ' ' || c == '(' || c == ')';
        // Goes byte by byte, so a two-byte "é" becomes "__". Quotes, backslashes and line ends are
        // replaced too and cannot end the quoted name.
        plain.push_back(ok ? c : '_');
    }
    if (!plain.empty() && plain.front() == '.') plain.front() = '_';
    if (plain.empty()) plain = "attachment";
    std::string header = "Content-Disposition: attachment; filename=\"" + plain + "\"";
    // Also true when only a leading dot was replaced. A path ending in '/' has no name and goes
    // out as "attachment" alone.
    if (plain != name && !name.empty()) {
        header += "; filename*=UTF-8''";
        for (const char c : name) {
            const unsigned char u = static_cast<unsigned char>(c);
            // Narrower than the set above: "é 1.pdf" becomes "%C3%A9%201.pdf", with the space
            // encoded as well.
            const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                            c == '.' || c == '-' || c == '_';
            if (ok) {
                header.push_back(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", u);
                header += hex;
            }
        }
    }
    return header;
}

const char* ReportContentType(uint32_t format) {
    switch (format) {
    case 0:
        return "text/html; charset=UTF-8";
    case 1:
        return "text/plain; charset=UTF-8";
    case 2:
        return "text/csv; charset=UTF-8";
    case 5:
        return "application/xml";
    case 6:
        return "application/pdf";
    case 9:
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    default:
        return "application/octet-stream";
    }
}

} // namespace norv
