// Fuzz target of the binary decoder. A rejected input must fail cleanly; an accepted one must
// encode back to exactly the input (one encoding per tree) and survive the text form.
#include "FuzzConfigObjCheck.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZOA_ConfigObj obj("before");
    if (!obj.Deserialize(data, size)) {
        norv::fuzz::Require(std::strcmp(obj.GetName(), "before") == 0 && obj.GetFieldCount() == 0);
        return 0;
    }
    std::vector<uint8_t> binary = norv::fuzz::CheckBothCodecs(&obj);
    norv::fuzz::Require(binary.size() == size && std::memcmp(binary.data(), data, size) == 0);
    return 0;
}
