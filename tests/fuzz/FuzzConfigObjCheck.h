// Checks shared by the configuration-object fuzz targets: what a decoder accepted must survive
// both codecs unchanged, and every typed read must cope with whatever text it holds.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace norv::fuzz {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void ReadEveryWay(ZOA_ConfigObj* obj) {
    for (ZOA_Field* f = obj->GetHead(); f; f = f->GetNext()) {
        if (f->IsObject()) {
            ReadEveryWay(static_cast<ZOA_ConfigObj*>(f));
            continue;
        }
        int32_t i32;
        uint32_t u32;
        uint16_t u16;
        int64_t i64;
        uint64_t u64;
        double d;
        char text[16];
        f->GetValue(&i32);
        f->GetValue(&u32);
        f->GetValue(&u16);
        f->GetValue(&i64);
        f->GetValue(&u64);
        f->GetValue(&d);
        Require(f->GetValue(text, sizeof text) == 1);
    }
}

// The tree's binary form; through the text form and back it must come out the same.
inline std::vector<uint8_t> CheckBothCodecs(ZOA_ConfigObj* obj) {
    std::vector<uint8_t> binary;
    Require(obj->Serialize(binary) == 1);
    Require(binary.size() == 8 + obj->GetDataSize());
    std::vector<std::string> lines;
    norv::VectorLineSink sink(&lines);
    Require(obj->Serialize(sink) == 1);
    ZOA_ConfigObj back;
    norv::VectorLineSource source(&lines);
    Require(back.Deserialize(source) == 1 && source.Position() == lines.size());
    std::vector<uint8_t> again;
    Require(back.Serialize(again) == 1 && again == binary);
    ReadEveryWay(obj);
    return binary;
}

} // namespace norv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZOA_SetReportLevel(1000); // decoders report every rejected input; keep the run quiet
    return 0;
}
