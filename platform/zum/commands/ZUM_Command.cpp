/*
 * Stores and restores the fields that the command classes share, and offers static helpers for the
 * input lists those classes keep themselves. Serialize and Deserialize use the same keys in the
 * same order, so a key changed in one must change in the other. Neither touches inputs: a class
 * that has them calls SerializeInputs and DeserializeInputs on its own. The helpers treat type and
 * path together as an input's identity.
 */
#include "zum/commands/ZUM_Command.h"

#include "zum/records/RecordForm.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

// m_user is declared last and so initialised last, which is why the rule list is given the
// parameter and not the member.
ZUM_Command::ZUM_Command(ZUM_ConfigUser* user) : m_searchRules(user), m_user(user) {
    m_valid = m_searchRules.ZOA_Object::IsValid() && m_excludeDirs.ZOA_Object::IsValid() ? 1 : 0;
}

ZUM_Command::~ZUM_Command() = default;

int ZUM_Command::ClearAll() {
    return m_searchRules.ClearAll();
}

int ZUM_Command::Serialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    // The chain stops at the first failure, and fields added before it stay in obj, so a result of
    // 0 means obj is incomplete.
    if (!obj->AddField("Id", m_id) || !obj->AddField("Name", m_name) ||
        !obj->AddField("Shortcut", m_shortcut) ||
        !obj->AddField("DeleteCommandAfterFinish", int32_t(m_deleteCommandAfterFinish)))
        return 0;
    ZOA_ConfigObj* rules = obj->AddConfigObj("SearchRules");
    if (!rules || !m_searchRules.Serialize(rules)) return 0;
    ZOA_ConfigObj* excludes = obj->AddConfigObj("ExcludeDirs");
    return excludes && excludes->Load(&m_excludeDirs) ? 1 : 0;
}

int ZUM_Command::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("Id", &m_id);
    norv::ReadRecordText(obj, "Name", m_name, sizeof m_name);
    norv::ReadRecordText(obj, "Shortcut", m_shortcut, sizeof m_shortcut);
    obj->GetField("DeleteCommandAfterFinish", &m_deleteCommandAfterFinish);
    ZOA_ConfigObj* child = nullptr;
    if (obj->GetField("SearchRules", &child)) {
        ZOA_SearchRuleFactory factory(m_user, 1);
        // The id, name, shortcut and flag have already been overwritten here, so a failed read
        // leaves the command partly updated.
        if (!m_searchRules.Deserialize(child, &factory)) return 0;
    }
    if (obj->GetField("ExcludeDirs", &child) && !m_excludeDirs.Load(child)) return 0;
    return 1;
}

// ---- Name tables ----

const char* ZUM_Command::GetPerfModeName(uint32_t mode) {
    static const char* const names[] = {"FULL", "MEDIUM", "LOW"};
    // The mode is unsigned, so one upper bound is enough: 2 gives "LOW", 3 gives "INV".
    return mode < std::size(names) ? names[mode] : "INV";
}

const char* ZUM_Command::GetReportFormatName(uint32_t format) {
    static const char* const names[] = {"HTML", "TEXT", "CSV", "KVR", "SQL", "XML", "PDF"};
    return format < std::size(names) ? names[format] : "INV";
}

// ---- Input lists ----

int ZUM_Command::IsInputExists(const ZOA_List<uint32_t>* inputs, uint32_t type, const char* path) {
    if (!inputs || !path) return 0;
    for (const ZOA_ListItem<uint32_t>& item : *inputs)
        if (item.GetData() == type && item.HasName(path)) return 1;
    return 0;
}

int ZUM_Command::CopyInputs(const ZOA_List<uint32_t>* source, ZOA_List<uint32_t>* destination) {
    if (!source || !destination) return 0;
    // Must come before Clear, which would otherwise empty the source as well.
    if (source == destination) return 1;
    destination->Clear();
    for (const ZOA_ListItem<uint32_t>& item : *source) {
        if (!destination->AddItemToTail(item.GetData(), item.GetName())) {
            destination->Clear();
            return 0;
        }
    }
    return 1;
}

int ZUM_Command::AddInputs(const ZOA_List<uint32_t>* source, ZOA_List<uint32_t>* destination) {
    if (!source || !destination) return 0;
    if (source == destination) return 1;
    for (const ZOA_ListItem<uint32_t>& item : *source) {
        // The check runs against the growing destination, so a path that occurs twice in the
        // source is also added once. Inputs without a name are skipped.
        if (!item.GetName() || IsInputExists(destination, item.GetData(), item.GetName())) continue;
        // Unlike CopyInputs, a failure keeps what was appended so far.
        if (!destination->AddItemToTail(item.GetData(), item.GetName())) return 0;
    }
    return 1;
}

int ZUM_Command::SerializeInputs(ZOA_ConfigObj* obj, const ZOA_List<uint32_t>* inputs) {
    if (!obj || !inputs) return 0;
    ZOA_ConfigObj* child = obj->AddConfigObj("Inputs");
    if (!child) return 0;
    // Field names repeat: directories /a and /b become two fields, both named "0". The reader
    // therefore walks the fields in order instead of looking them up by name.
    for (const ZOA_ListItem<uint32_t>& item : *inputs)
        if (!child->AddField(std::to_string(item.GetData()).c_str(), item.GetName() ? item.GetName() : ""))
            return 0;
    return 1;
}

int ZUM_Command::DeserializeInputs(ZOA_ConfigObj* obj, ZOA_List<uint32_t>* inputs) {
    if (!obj || !inputs) return 0;
    inputs->Clear();
    ZOA_ConfigObj* child = nullptr;
    if (!obj->GetField("Inputs", &child)) return 1;
    for (ZOA_Field* field = child->GetHead(); field; field = field->GetNext()) {
        const char* name = field->GetName();
        char* end = nullptr;
        // strtoul sets errno on overflow but does not reset it on success, so an old value would
        // look like a failure.
        errno = 0;
        const unsigned long type = std::strtoul(name, &end, 10);
        // strtoul alone is too lenient: it skips leading spaces, accepts signs and stops quietly
        // at the "x" of "12x". Where unsigned long has 64 bits, 4294967296 parses without error,
        // hence the range test. The append stands last so that it runs just for accepted fields.
        if (field->IsObject() || !*name || *end || errno || type > 0xFFFFFFFFul || *name == '-' ||
            *name == '+' || *name == ' ' ||
            !inputs->AddItemToTail(uint32_t(type), field->GetValue() ? field->GetValue() : "")) {
            inputs->Clear();
            return 0;
        }
    }
    return 1;
}

int ZUM_Command::BuildInputDescription(const ZOA_List<uint32_t>* inputs, uint32_t maxChars, char* text,
                                       uint32_t capacity) {
    if (!inputs || !text || capacity == 0) return 0;
    std::string description;
    std::vector<char> shortName(ZOA_MAX_PATH);
    for (const ZOA_ListItem<uint32_t>& item : *inputs) {
        if (!description.empty()) description += ", ";
        description += ZOA_BuildShortName(item.GetName() ? item.GetName() : "", maxChars ? maxChars : 1,
                                          shortName.data(), shortName.size());
        // At this size there is no room left for the terminator, so further paths could not show;
        // CopyText makes the final cut.
        if (description.size() >= capacity) break;
    }
    norv::CopyText(text, capacity, description);
    return 1;
}

int ZUM_Command::BuildInputSignature(const ZOA_List<uint32_t>* inputs, char* text, uint32_t capacity) {
    if (!inputs || !text || capacity == 0) return 0;
    // Failures after this point leave an empty string.
    text[0] = '\0';
    std::vector<std::string> lines;
    // The line break separates entries; without it, inputs "0:/a" and "1:/b" would hash like the
    // single input "0:/a1:/b".
    for (const ZOA_ListItem<uint32_t>& item : *inputs)
        lines.push_back(std::to_string(item.GetData()) + ":" + (item.GetName() ? item.GetName() : "") + "\n");
    // Sorting removes the effect of list order, but duplicates remain, so listing a path twice
    // changes the signature.
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines)
        all += line;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(all.data(), all.size(), digest, &length, EVP_sha256(), nullptr)) return 0;
    // SHA-256 yields 32 bytes, so the buffer needs 2 * 32 + 1 = 65 characters.
    if (capacity < 2 * length + 1) return 0;
    static const char hex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xA7 becomes "a7".
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0xF];
    }
    text[2 * length] = '\0';
    return 1;
}
