/*
 * Lets configuration trees be written to and read from a string store by wrapping the store in a
 * line sink or source on the stack and handing that to the stream overload of Serialize or
 * Deserialize.
 */
#include "zoa/files/ZOA_StringStorLines.h"

#include "zoa/files/ZOA_StringStor.h"

#include <cstring>

namespace norv {

int StringStorLineSink::PutLine(const char* line, size_t length) {
    if (!m_store || (!line && length)) return 0;
    // A null line of length 0 passes the check above and is written as an empty line.
    m_line.assign(line ? line : "", length);
    return m_store->WriteLine(m_line.c_str());
}

int StringStorLineSource::GetLine(const char** line, size_t* length) {
    const char* text = nullptr;
    if (!m_store || !m_store->GetNextString(&text)) return 0;
    *line = text;
    *length = std::strlen(text);
    return 1;
}

} // namespace norv

int ZOA_ConfigObj::Serialize(ZOA_StringStor* store) const {
    if (!store) return 0;
    norv::StringStorLineSink sink(store);
    return Serialize(sink);
}

int ZOA_ConfigObj::Deserialize(ZOA_StringStor* store) {
    if (!store) return 0;
    norv::StringStorLineSource source(store);
    return Deserialize(source);
}
