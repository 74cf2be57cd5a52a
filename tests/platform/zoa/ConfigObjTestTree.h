// The tree behind the configuration-object golden files, and a structural comparison that does
// not go through either codec.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace norv::test {

// Bytes first..255, each once.
inline std::string ConfigBytesFrom(int first) {
    // The counter is an int because a char can never exceed 255, so the loop would not end.
    std::string s;
    for (int c = first; c <= 255; ++c)
        s += static_cast<char>(c);
    return s;
}

// Takes pointer and length, so NUL bytes in the value survive. The field has no name and no owner
// until it is added to an object under a name.
inline ZOA_Field* NewConfigField(const std::string& value, uint32_t kind = ZOA_FIELD_TEXT) {
    auto* f = new ZOA_Field();
    f->SetValue(value.data(), value.size(), kind);
    return f;
}

// Every field kind, names and values with every byte 1..255 (values also with NUL), duplicate
// names in order, a field without a value, an empty name, and a chain of ten nested objects.
inline std::unique_ptr<ZOA_ConfigObj> BuildGoldenConfigTree() {
    auto root = std::make_unique<ZOA_ConfigObj>("Golden");
    root->AddField("i32", int32_t(-12), 0);
    root->AddField("u32", uint32_t(0xFFFFFFFFu), 0);
    root->AddField("u64", std::numeric_limits<uint64_t>::max(), 0);
    root->AddField("i64", std::numeric_limits<int64_t>::min(), 0);
    root->AddField("double", 1.5, 0);
    root->AddField("third", 1.0 / 3.0, 0);
    root->AddField("tiny", -2.5e-300, 0);
    root->AddField("title", "Duplicate Files Report", 0);
    // Starting at 1 leaves out NUL, so all 255 bytes pass through a C string uncut.
    root->AddField(ConfigBytesFrom(1).c_str(), ConfigBytesFrom(1).c_str(), 0);
    // Starts with NUL, so as a C string it would be empty; the length has to travel with it.
    root->AddField("with NUL", NewConfigField(ConfigBytesFrom(0)), 0);
    root->AddField("no value", new ZOA_Field(), 0);
    root->AddField("empty", "", 0);
    root->AddField("dup", "first", 0);
    root->AddField("dup", int32_t(2), 0);
    root->AddConfigObj("dup")->AddField("inside", "an object named dup", 0);
    root->AddField("dup", "fourth", 0);
    root->AddField("", "empty name", 0);
    root->AddField("equals=in%name", "a=b%c", 0);
    // The literal is split before "e" because a hex escape takes every hex digit that follows, and
    // "e" is one.
    root->AddField("utf8",
                   "Gr\xC3\xBC\xC3\x9F"
                   "e \xE6\x97\xA5\xE6\x9C\xAC",
                   0);
    // Moves one level down per pass, so after the loop it points at level10, which receives
    // "leaf".
    ZOA_ConfigObj* level = root.get();
    for (int i = 1; i <= 10; ++i) {
        level = level->AddConfigObj(("level" + std::to_string(i)).c_str());
        level->AddField("depth", int32_t(i), 0);
    }
    level->AddField("leaf", "deep", 0);
    root->AddConfigObj("empty object");
    root->AddField("last", uint32_t(0), 0);
    return root;
}

// Walks both trees in step and stops at the first difference, naming its place by child indexes:
// "root/2/0" is the first child of the root's third child.
inline ::testing::AssertionResult ConfigTreesEqual(const ZOA_Field* a, const ZOA_Field* b,
                                                   const std::string& where = "root") {
    if (a->GetKind() != b->GetKind())
        return ::testing::AssertionFailure() << where << ": kind " << a->GetKind() << " vs " << b->GetKind();
    if (std::string(a->GetName()) != b->GetName())
        return ::testing::AssertionFailure() << where << ": name differs";
    // HasValue separates a missing value from an empty one, which the text comparison alone would
    // treat as equal. Building the strings with a length compares bytes after a NUL too.
    if (a->HasValue() != b->HasValue() ||
        std::string(a->GetValue() ? a->GetValue() : "", a->GetValueLength()) !=
            std::string(b->GetValue() ? b->GetValue() : "", b->GetValueLength()))
        return ::testing::AssertionFailure() << where << " (" << a->GetName() << "): value differs";
    if (!a->IsObject()) return ::testing::AssertionSuccess();
    // Both casts are valid: a is an object, and the kinds were found equal above.
    auto* oa = static_cast<const ZOA_ConfigObj*>(a);
    auto* ob = static_cast<const ZOA_ConfigObj*>(b);
    // Must come before the loop, which ends with the shorter list and would miss extra children.
    if (oa->GetFieldCount() != ob->GetFieldCount())
        return ::testing::AssertionFailure()
               << where << ": " << oa->GetFieldCount() << " vs " << ob->GetFieldCount() << " children";
    int index = 0;
    for (const ZOA_Field *ca = oa->GetHead(), *cb = ob->GetHead(); ca && cb;
         ca = ca->GetNext(), cb = cb->GetNext(), ++index) {
        auto r = ConfigTreesEqual(ca, cb, where + "/" + std::to_string(index));
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

} // namespace norv::test
