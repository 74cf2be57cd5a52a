// Fuzz target of the text-lines decoder: the input is split into lines at LF. A rejected input
// must fail cleanly; an accepted tree must survive both codecs unchanged.
#include "FuzzConfigObjCheck.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    while (start < size) {
        const void* lf = std::memchr(text + start, '\n', size - start);
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) : size;
        lines.emplace_back(text + start, end - start);
        start = end + 1;
    }
    ZOA_ConfigObj obj("before");
    norv::VectorLineSource source(&lines);
    if (!obj.Deserialize(source)) {
        norv::fuzz::Require(std::strcmp(obj.GetName(), "before") == 0 && obj.GetFieldCount() == 0);
        return 0;
    }
    norv::fuzz::Require(source.Position() <= lines.size());
    norv::fuzz::CheckBothCodecs(&obj);
    return 0;
}
