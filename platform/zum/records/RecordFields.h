// One description of a record's stored fields, read by the short loops that reset, write and read
// the record, so that each field is listed once: its stored name, its member and its default.
//
//   std::span<const norv::RecordField<ZOA_X>> ZOA_X::StoredFields() {
//       static constexpr norv::RecordField<ZOA_X> kFields[] = {
//           {"MaxSets", &ZOA_X::m_maxSets, 10000},
//           {"Title", &ZOA_X::m_title, "Report"},
//           {"SendReport", &ZOA_X::m_sendReportOptions}, // a nested record under its prefix
//           {nullptr, &ZOA_X::m_lastTaskId, ZOA_NO_ID},  // run-time data: reset, never stored
//       };
//       return kFields;
//   }
//
// Fields are written in table order. Stored kinds: int as i32; uint16_t and uint32_t as u32;
// uint64_t as u64; text buffers (64, 260 or 4096 bytes) as text, read back cut at a whole
// character and terminated. A nested record (e-mail or log options) writes and reads its own
// fields under the prefix and keeps its own defaults: a reset leaves it alone. Reading leaves a
// member whose field is absent as it was.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/RecordForm.h"
#include "zum/records/ZOA_EmailOptions.h"
#include "zum/records/ZOA_LogOptions.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

namespace norv {

template <class M>
concept RecordTextMember = std::is_same_v<M, char[ZOA_SHORT_TEXT]> || std::is_same_v<M, char[ZOA_MAX_NAME]> ||
    std::is_same_v<M, char[ZOA_MAX_PATH]>;
template <class M>
concept RecordNumberMember = std::is_same_v<M, int> || std::is_same_v<M, uint16_t> ||
    std::is_same_v<M, uint32_t> || std::is_same_v<M, uint64_t>;
template <class M>
concept RecordNestedMember = std::is_same_v<M, ZOA_EmailOptions> || std::is_same_v<M, ZOA_LogOptions>;

template <class R> class RecordField {
public:
    // A member may belong to a base class of the record (fields that several records share).
    template <RecordNumberMember M, std::integral D, class B>
    requires std::is_base_of_v<B, R>
    constexpr RecordField(const char* name, M B::*member, D value)
        : m_name(name), m_member(static_cast<M R::*>(member)), m_number(static_cast<uint64_t>(value)) {}
    template <RecordTextMember M, class B>
    requires std::is_base_of_v<B, R>
    constexpr RecordField(const char* name, M B::*member, const char* value)
        : m_name(name), m_member(static_cast<M R::*>(member)), m_text(value) {}
    template <RecordNestedMember M, class B>
    requires std::is_base_of_v<B, R>
    constexpr RecordField(const char* prefix, M B::*member)
        : m_name(prefix), m_member(static_cast<M R::*>(member)) {}

    void Reset(R& record) const {
        std::visit(
            [&](auto member) {
                auto& value = record.*member;
                using M = std::remove_reference_t<decltype(value)>;
                if constexpr (RecordTextMember<M>)
                    CopyText(value, sizeof value, m_text);
                else if constexpr (RecordNumberMember<M>)
                    value = static_cast<M>(m_number);
            },
            m_member);
    }

    // 1 when the field (or every field of a nested record) was added; 1 for a field not stored.
    int Write(const R& record, ZOA_ConfigObj* obj) const {
        if (!m_name) return 1;
        return std::visit(
            [&](auto member) -> int {
                const auto& value = record.*member;
                using M = std::remove_cvref_t<decltype(value)>;
                if constexpr (RecordTextMember<M>)
                    return obj->AddField(m_name, static_cast<const char*>(value));
                else if constexpr (RecordNestedMember<M>)
                    return value.Serialize(obj, m_name);
                else if constexpr (std::is_same_v<M, int>)
                    return obj->AddField(m_name, int32_t(value));
                else if constexpr (std::is_same_v<M, uint16_t>)
                    return obj->AddField(m_name, uint32_t(value));
                else
                    return obj->AddField(m_name, value);
            },
            m_member);
    }

    void Read(R& record, ZOA_ConfigObj* obj) const {
        if (!m_name) return;
        std::visit(
            [&](auto member) {
                auto& value = record.*member;
                using M = std::remove_reference_t<decltype(value)>;
                if constexpr (RecordTextMember<M>)
                    ReadRecordText(obj, m_name, value, sizeof value);
                else if constexpr (RecordNestedMember<M>)
                    value.Deserialize(obj, m_name);
                else
                    obj->GetField(m_name, &value);
            },
            m_member);
    }

private:
    using Member = std::variant<int R::*, uint16_t R::*, uint32_t R::*, uint64_t R::*,
                                char (R::*)[ZOA_SHORT_TEXT], char (R::*)[ZOA_MAX_NAME],
                                char (R::*)[ZOA_MAX_PATH], ZOA_EmailOptions R::*, ZOA_LogOptions R::*>;

    const char* m_name;
    Member m_member;
    uint64_t m_number = 0;
    const char* m_text = "";
};

// Every plain field back to its default (nested records keep theirs).
template <class R> void ResetRecordFields(R& record, std::span<const RecordField<R>> fields) {
    for (const RecordField<R>& field : fields)
        field.Reset(record);
}

// Writes every stored field in order, going on past a field that cannot be added; 1 when all were.
template <class R>
int WriteRecordFields(const R& record, std::span<const RecordField<R>> fields, ZOA_ConfigObj* obj) {
    int ok = 1;
    for (const RecordField<R>& field : fields)
        if (!field.Write(record, obj)) ok = 0;
    return ok;
}

template <class R>
void ReadRecordFields(R& record, std::span<const RecordField<R>> fields, ZOA_ConfigObj* obj) {
    for (const RecordField<R>& field : fields)
        field.Read(record, obj);
}

} // namespace norv
