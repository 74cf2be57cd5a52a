/*
 * Turns ODBC diagnostic records into text and handles the attr=value syntax of connection strings.
 * OdbcDiagnostics collects the records of a handle and passes the joined text through MaskSecrets,
 * so its callers get masked text. Masking and HasConnectionAttribute share odbcDiagValueEnd, and
 * so agree on where a value ends; AppendConnectionAttribute writes the braced form which that
 * function reads.
 */
#include "zoa/sql/OdbcDiagnostics.h"

#include <sql.h>
#include <sqlext.h>

#include <cctype>

namespace {

// The cast is needed because isalnum is undefined for negative char values, such as UTF-8 bytes
// where char is signed.
bool odbcDiagIsWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// `at` must not exceed the text's size, or the subtraction wraps. Only the text is lowered, so
// `word` must be given in lower case.
bool odbcDiagMatchesNoCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

// Length of a secret-attribute name starting at `at` ("pwd" or "password"), 0 when none.
size_t odbcDiagSecretName(std::string_view text, size_t at) {
    // Whole words only: neither "mypwd" nor "pwd2" counts as a name.
    if (at > 0 && odbcDiagIsWordByte(text[at - 1])) return 0;
    for (std::string_view word : {std::string_view("password"), std::string_view("pwd")})
        if (odbcDiagMatchesNoCase(text, at, word) &&
            (at + word.size() == text.size() || !odbcDiagIsWordByte(text[at + word.size()])))
            return word.size();
    return 0;
}

// End of an attribute value starting at `at`: a braced value ends after its closing brace
// ("}}" stands for one brace); a plain one at ';', a line break or the end.
size_t odbcDiagValueEnd(std::string_view text, size_t at) {
    if (at < text.size() && text[at] == '{') {
        size_t i = at + 1;
        // In "{a}}b};x" the doubled brace at 2 and 3 is skipped, the brace at 5 closes the value,
        // and 6 is returned.
        while (i < text.size()) {
            if (text[i] == '}') {
                if (i + 1 < text.size() && text[i + 1] == '}') {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        // An unclosed brace takes in the rest of the text, so masking then hides all of it.
        return text.size();
    }
    size_t i = at;
    while (i < text.size() && text[i] != ';' && text[i] != '\n' && text[i] != '\r')
        ++i;
    return i;
}

void odbcDiagReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // An empty search text is found at every position, and the loop would never end.
    if (what.empty()) return;
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // Continues after the replacement, so that inserted text is not searched again.
        at += with.size();
    }
}

} // namespace

namespace norv {

// Copies the text and replaces values as it goes: "UID=a;PWD = x;DB=b" becomes "UID=a;PWD =
// ***;DB=b", with name and spacing kept.
std::string MaskSecrets(std::string_view text, std::string_view secret) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t nameLength = odbcDiagSecretName(text, i);
        if (nameLength == 0) {
            out.push_back(text[i++]);
            continue;
        }
        size_t j = i + nameLength;
        while (j < text.size() && text[j] == ' ')
            ++j;
        // A name with no '=' after it is ordinary wording and is copied unchanged.
        if (j >= text.size() || text[j] != '=') {
            out.append(text.substr(i, nameLength));
            i += nameLength;
            continue;
        }
        ++j;
        while (j < text.size() && text[j] == ' ')
            ++j;
        out.append(text.substr(i, j - i));
        out.append("***");
        i = odbcDiagValueEnd(text, j);
    }
    // A secret of one to three bytes would also hit unrelated parts of the message.
    if (secret.size() >= 4) odbcDiagReplaceAll(out, secret, "***");
    return out;
}

std::string OdbcDiagnostics(short handleType, void* handle, std::string_view secret) {
    std::string text;
    if (!handle) return text;
    // ODBC numbers the records from 1, and the first call without success ends the list. A message
    // over 1023 bytes is cut but still counts as success.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                     static_cast<SQLSMALLINT>(sizeof message), &length);
        if (!SQL_SUCCEEDED(rc)) break;
        if (!text.empty()) text += "; ";
        text += '[';
        text += reinterpret_cast<const char*>(state);
        text += "] ";
        text += reinterpret_cast<const char*>(message);
    }
    return MaskSecrets(text, secret);
}

// Braces let a value hold ';' or '='. Attribute PWD with value "a}b" is appended as "PWD={a}}b};".
void AppendConnectionAttribute(std::string& connection, std::string_view attribute, std::string_view value) {
    if (!connection.empty() && connection.back() != ';') connection += ';';
    connection.append(attribute);
    connection += "={";
    for (char c : value) {
        connection += c;
        if (c == '}') connection += '}';
    }
    connection += "};";
}

// Steps from attribute to attribute rather than searching for the name, so "DSN={a;pwd=b};UID=c"
// does not count as setting pwd.
bool HasConnectionAttribute(std::string_view connection, std::string_view attribute) {
    size_t i = 0;
    while (i < connection.size()) {
        while (i < connection.size() && (connection[i] == ' ' || connection[i] == ';'))
            ++i;
        size_t eq = connection.find('=', i);
        if (eq == std::string_view::npos) return false;
        std::string_view name = connection.substr(i, eq - i);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.size() == attribute.size()) {
            bool same = true;
            for (size_t k = 0; k < name.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(name[k])) ==
                       std::tolower(static_cast<unsigned char>(attribute[k]));
            if (same) return true;
        }
        size_t valueStart = eq + 1;
        while (valueStart < connection.size() && connection[valueStart] == ' ')
            ++valueStart;
        i = odbcDiagValueEnd(connection, valueStart);
    }
    return false;
}

} // namespace norv
