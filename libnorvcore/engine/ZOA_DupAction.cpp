/*
 * Holds one rule for handling duplicate files: how the original is chosen, which select rules
 * apply and what is done with the duplicates. The fields have two outside forms, a config node
 * (Serialize and Deserialize, which SetContent and Clone also use for copying) and an XML element
 * of a profile (ExportXml and ImportXml). Deserialize takes numbers as they are stored, so a
 * loaded rule has to pass Init before use. Init and Validate share CheckSettings, and Init also
 * works out which file information the select rules need.
 */
#include "ZOA_DupAction.h"

#include "RecordForm.h"
#include "ZOA_ConfigObj.h"
#include "ZOA_PathUtil.h"
#include "ZOA_Report.h"
#include "ZOA_SearchRuleFactory.h"
#include "ZOA_XmlElement.h"
#include "ZOA_XmlExporter.h"
#include "ZOA_XmlImporter.h"

#include <cinttypes>
#include <new>
#include <string>

namespace norv {

// Length, in characters, to which paths are shortened in a rule's description.
static constexpr size_t kDupActionDescrPathChars = 64;

// The action types of the XML form, in the reader's order.
static const ZOA_XML_ENUM kDupActionDoModes[] = {
    {ZOA_ACTION_SHORTCUT, "SHORTCUT"},
    {ZOA_ACTION_HARD_LINK, "HARD-LINK"},
    {ZOA_ACTION_DELETE, "DELETE"},
    {ZOA_ACTION_MOVE, "MOVE-TO"},
    {0, nullptr},
};

// Original modes and oldest/newest values of the XML form.
static const ZOA_XML_ENUM kDupActionOriginalModes[] = {
    {ZOA_ORIGINAL_OLDEST, "MTIME"},
    {ZOA_ORIGINAL_LOCATION, "DIR"},
    {0, nullptr},
};
// The mode table gives ZOA_ORIGINAL_OLDEST for MTIME merely to say "by time"; this table then
// tells oldest from newest by the element's text.
static const ZOA_XML_ENUM kDupActionTimeValues[] = {
    {ZOA_ORIGINAL_OLDEST, "OLDEST"},
    {ZOA_ORIGINAL_NEWEST, "NEWEST"},
    {0, nullptr},
};

// Select modes of the XML form; a rule without the attribute matches all files.
static const ZOA_XML_ENUM kDupActionSelectModes[] = {
    {ZOA_SELECT_ALL_FILES, "ALL"},
    {ZOA_SELECT_ANY_FILE, "ANY"},
    {0, nullptr},
};

// Returns a std::string, so the text outlives the local buffer it was built in.
static std::string DupActionShortPath(const char* path) {
    char buffer[ZOA_MAX_NAME];
    return ZOA_BuildShortName(path, kDupActionDescrPathChars, buffer, sizeof buffer);
}

} // namespace norv

ZOA_DupAction::ZOA_DupAction(ZUM_ConfigUser* user) : m_user(user), m_selectRules(user) {
    // The qualified name asks for the check without arguments, which tells whether the list object
    // itself is usable. The IsValid with a text buffer, called in Validate, judges the rules in
    // it.
    m_valid = m_selectRules.ZOA_Object::IsValid();
}

ZOA_DupAction::~ZOA_DupAction() = default;

// Only the select rules go; the original, the select mode and the action keep their values.
int ZOA_DupAction::ClearAll() {
    return m_selectRules.ClearAll();
}

// ---- Names ----

const char* ZOA_DupAction::GetActionTypeName(uint32_t type) {
    // These strings must stay the same as in kDupActionDoModes, or an exported rule could not be
    // read back.
    switch (type) {
    case ZOA_ACTION_SHORTCUT:
        return "SHORTCUT";
    case ZOA_ACTION_DELETE:
        return "DELETE";
    case ZOA_ACTION_MOVE:
        return "MOVE-TO";
    case ZOA_ACTION_HARD_LINK:
        return "HARD-LINK";
    default:
        return "INV";
    }
}

// Goes together with GetOriginalModeValue: the newest file is written as mode MTIME with value
// NEWEST, a location as mode DIR with the path as value.
const char* ZOA_DupAction::GetOriginalModeName() const {
    if (m_originalMode == ZOA_ORIGINAL_OLDEST || m_originalMode == ZOA_ORIGINAL_NEWEST) return "MTIME";
    return m_originalMode == ZOA_ORIGINAL_LOCATION ? "DIR" : "INV";
}

const char* ZOA_DupAction::GetOriginalModeValue() const {
    switch (m_originalMode) {
    case ZOA_ORIGINAL_OLDEST:
        return "OLDEST";
    case ZOA_ORIGINAL_NEWEST:
        return "NEWEST";
    case ZOA_ORIGINAL_LOCATION:
        // Points into this object, so the text is good only while the object lives and its
        // location is unchanged.
        return m_originalLocation;
    default:
        return "INV";
    }
}

// ---- Stored form and copies ----

int ZOA_DupAction::Serialize(ZOA_ConfigObj* node) {
    if (!node) return 0;
    node->AddField("ActionId", m_actionId);
    node->AddField("OriginalMode", m_originalMode);
    node->AddField("OriginalLocation", m_originalLocation);
    node->AddField("SelectMode", m_selectMode);
    node->AddField("ActionType", m_actionType);
    node->AddField("ActionValue", m_actionValue);
    // The child node is made even when there are no select rules; failing to make or fill it fails
    // the whole call.
    ZOA_ConfigObj* rules = node->AddConfigObj("SelectRules");
    return rules && m_selectRules.Serialize(rules) ? 1 : 0;
}

int ZOA_DupAction::Deserialize(ZOA_ConfigObj* node) {
    if (!node) return 0;
    ZOA_SearchRuleFactory factory(m_user, 1);
    // Cleared before reading, so the rules of the node replace the old ones instead of joining
    // them.
    ClearAll();
    node->GetField("ActionId", &m_actionId);
    node->GetField("OriginalMode", &m_originalMode);
    norv::ReadRecordText(node, "OriginalLocation", m_originalLocation, sizeof m_originalLocation);
    node->GetField("SelectMode", &m_selectMode);
    node->GetField("ActionType", &m_actionType);
    // The whole path: a target directory cut short would send files elsewhere.
    norv::ReadRecordText(node, "ActionValue", m_actionValue, sizeof m_actionValue);
    ZOA_ConfigObj* rules = nullptr;
    // A node without select rules is still a complete rule: the list was emptied above and stays
    // so.
    if (!node->GetField("SelectRules", &rules)) return 1;
    return m_selectRules.Deserialize(rules, &factory);
}

int ZOA_DupAction::SetContent(ZOA_DupAction* source) {
    if (!source) return 0;
    if (source == this) return 1;
    // Copies by writing the source into a temporary node and reading it back, so a new field must
    // be added to both Serialize and Deserialize or copies will lose it. The user pointer and
    // m_fileInfoFlags are not carried over; the target needs its own Init.
    ZOA_ConfigObj form("Command");
    // If the source cannot be written, the target is untouched. If reading fails, the target has
    // already lost its old select rules and must not be used.
    return source->Serialize(&form) && Deserialize(&form) ? 1 : 0;
}

// The caller owns the copy and ends it with Destroy. It has not been through Init, even if this
// object has.
ZOA_DupAction* ZOA_DupAction::Clone() {
    // The nothrow form gives null when memory runs out, so that case shares the error path with an
    // object that is not valid.
    ZOA_DupAction* copy = new (std::nothrow) ZOA_DupAction(m_user);
    if (!copy || !copy->IsValid()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create command object");
        ZOA_Destroy(copy);
        return nullptr;
    }
    if (!copy->SetContent(this)) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}

// Returns the reason for the first setting that fails, or an empty string when all pass. The
// select rules themselves are not looked into here.
std::string ZOA_DupAction::CheckSettings() const {
    // Relies on the order of the constants: a mode numbered above ZOA_ORIGINAL_LOCATION is
    // refused.
    if (m_originalMode > ZOA_ORIGINAL_LOCATION)
        return "invalid original selection mode - " + std::to_string(m_originalMode);
    if (m_originalMode == ZOA_ORIGINAL_LOCATION && !m_originalLocation[0])
        return "the original location is empty";
    // The select mode has a meaning only when there are select rules, so without them any value
    // passes.
    if (m_selectRules.GetRuleCount() > 0 && m_selectMode != ZOA_SELECT_ALL_FILES &&
        m_selectMode != ZOA_SELECT_ANY_FILE)
        return "invalid select mode - " + std::to_string(m_selectMode);
    // A range test, so it too depends on the numbering: what lies between the shortcut and hard
    // link types passes.
    if (m_actionType < ZOA_ACTION_SHORTCUT || m_actionType > ZOA_ACTION_HARD_LINK)
        return "invalid action type - " + std::to_string(m_actionType);
    if ((m_actionType == ZOA_ACTION_MOVE || m_actionType == ZOA_ACTION_COMPRESS_MOVE) && !m_actionValue[0])
        return "the target directory is empty";
    return {};
}

int ZOA_DupAction::Validate(char* message, uint32_t capacity) {
    std::string why = CheckSettings();
    char text[ZOA_MAX_PATH] = {};
    // The select rules are asked only when the plain settings passed, so the first reason found is
    // the one given.
    if (why.empty() && m_selectRules.GetRuleCount() > 0 && !m_selectRules.IsValid(text, sizeof text))
        why = text;
    // Also written on success, as an empty text, so the caller sees no old message. A null buffer
    // or a capacity of 0 just skips it.
    if (message && capacity) norv::CopyText(message, capacity, why);
    return why.empty() ? 1 : 0;
}

int ZOA_DupAction::Init(ZUM_Config* product, ZOA_ConfigObj* parameters) {
    // Reset first, so an Init that fails leaves no flags from an earlier one.
    m_fileInfoFlags = 0;
    // A rule is used as written or not at all: no setting falls back to another.
    const std::string why = CheckSettings();
    if (!why.empty()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid duplicate files action rule %" PRIu32 " - %s", m_actionId,
                   why.c_str());
        return 0;
    }
    // Without select rules no extra file information is needed, and the flags stay 0.
    if (m_selectRules.GetRuleCount() == 0) return 1;
    if (!m_selectRules.Init(product, m_user, parameters)) return 0;
    m_fileInfoFlags = m_selectRules.GetFileInfoFlags(nullptr);
    return 1;
}

int ZOA_DupAction::BuildDescription(char* buffer, uint32_t size) {
    // With no room for a text there is nothing to do, which counts as success.
    if (!buffer || size == 0) return 1;
    // The text is put together from up to three parts. Newest, one select rule with any-file
    // matching and the delete action give "Original is the newest file, match any file, delete all
    // duplicate files".
    std::string text;
    switch (m_originalMode) {
    case ZOA_ORIGINAL_OLDEST:
        text = "Original is the oldest file";
        break;
    case ZOA_ORIGINAL_NEWEST:
        text = "Original is the newest file";
        break;
    case ZOA_ORIGINAL_LOCATION:
        text = "Original is located in (" + norv::DupActionShortPath(m_originalLocation) + ")";
        break;
    default:
        break;
    }
    if (m_selectRules.GetRuleCount() > 0) {
        if (m_selectMode == ZOA_SELECT_ALL_FILES)
            text += ", match all files";
        else if (m_selectMode == ZOA_SELECT_ANY_FILE)
            text += ", match any file";
    }
    switch (m_actionType) {
    case ZOA_ACTION_SHORTCUT:
        text += ", replace all duplicate files with shortcuts";
        break;
    case ZOA_ACTION_DELETE:
        text += ", delete all duplicate files";
        break;
    case ZOA_ACTION_MOVE:
        text += ", move all duplicate files to (" + norv::DupActionShortPath(m_actionValue) + ")";
        break;
    case ZOA_ACTION_COMPRESS:
        text += ", compress all duplicate files";
        break;
    case ZOA_ACTION_COMPRESS_MOVE:
        text += ", compress and move duplicates to (" + norv::DupActionShortPath(m_actionValue) + ")";
        break;
    case ZOA_ACTION_HARD_LINK:
        text += ", replace all duplicate files with hard links";
        break;
    default:
        break;
    }
    norv::CopyText(buffer, size, text);
    return 1;
}

// ---- XML form ----

int ZOA_DupAction::ExportXml(ZOA_XmlExporter* exporter) {
    if (!exporter) return 0;
    // The select mode decides which sets the rule acts on, so the profile carries it too.
    const char* select = ZOA_XmlImporter::FindEnumName(norv::kDupActionSelectModes, m_selectMode);
    // The attribute is left out for the all-files mode and for a mode without a name; any-file
    // matching is written as select='ANY'.
    if (m_selectMode == ZOA_SELECT_ALL_FILES || !select
            ? !exporter->AddString(2, "<action>")
            : !exporter->AddString(2, "<action select='%s'>", select))
        return 0;
    // Written ahead of the original and the action, but ImportXml looks sections up by name, so
    // the order does not matter for reading.
    if (m_selectRules.GetRuleCount() > 0 &&
        (!exporter->AddString(0, "%s", "") || !m_selectRules.ExportXml(3, exporter)))
        return 0;
    // Values go through the exporter's escaping: a path with '&' or '<' cannot break the profile.
    if (!exporter->AddString(3, "<original mode='%s'>%s</original>", GetOriginalModeName(),
                             GetOriginalModeValue()) ||
        !exporter->AddString(3, "<do mode='%s'>%s</do>", GetActionTypeName(), m_actionValue))
        return 0;
    return exporter->AddString(2, "</action>");
}

// Fields are set while the element is read, so after a 0 the rule may be half changed and should
// be dropped. The action id is not part of the XML form and keeps its value.
int ZOA_DupAction::ImportXml(ZOA_XmlElement* element) {
    if (!element) return 0;
    ZOA_XmlImporter importer;
    ZOA_SearchRuleFactory factory(m_user, 1);
    // Both paths are emptied first: a rule that picks its original by time would otherwise keep
    // the location it had before.
    m_originalLocation[0] = '\0';
    m_actionValue[0] = '\0';

    if (const char* select = element->GetProperty("SELECT")) {
        if (!ZOA_XmlImporter::FindEnum(norv::kDupActionSelectModes, select, &m_selectMode)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action select mode is invalid - %s", select);
            return 0;
        }
    }
    ZOA_XmlElement* original = nullptr;
    if (!element->GetElement("ORIGINAL", &original)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action ORIGINAL section is missing");
        return 0;
    }
    char mode[ZOA_MAX_NAME];
    if (!importer.GetStringProperty(original, "MODE", mode, sizeof mode)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action ORIGINAL mode is missing");
        return 0;
    }
    const char* value = original->GetValue();
    if (!value || !*value) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action ORIGINAL value is missing");
        return 0;
    }
    // Names are read as elsewhere in a profile (any case); one that is not known is refused, since
    // falling back to another original would act on the files the user meant to keep.
    uint32_t kind = 0;
    if (!ZOA_XmlImporter::FindEnum(norv::kDupActionOriginalModes, mode, &kind)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action ORIGINAL mode is invalid - %s", mode);
        return 0;
    }
    // ZOA_ORIGINAL_OLDEST here only means MTIME; the value decides. Mode MTIME with value NEWEST
    // gives this kind, yet m_originalMode becomes ZOA_ORIGINAL_NEWEST.
    if (kind == ZOA_ORIGINAL_OLDEST) {
        if (!ZOA_XmlImporter::FindEnum(norv::kDupActionTimeValues, value, &m_originalMode)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action ORIGINAL value is invalid - %s", value);
            return 0;
        }
    } else {
        // A share keeps its form; a local path is made absolute and clean.
        const uint32_t flags = ZOA_IsNetworkPath(value) ? 0 : ZOA_NORMALIZE_ABSOLUTE;
        if (!ZOA_NormalizePath(value, m_originalLocation, sizeof m_originalLocation, flags)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action ORIGINAL directory is invalid - %s", value);
            return 0;
        }
        // Set only after the path was accepted, so the location mode never goes with a directory
        // that was refused just above.
        m_originalMode = ZOA_ORIGINAL_LOCATION;
    }

    ZOA_XmlElement* rules = nullptr;
    // The section may be missing, but one that is there and cannot be read fails the import.
    if (element->GetElement("RULES", &rules) && !m_selectRules.ImportXml(rules, &factory)) return 0;

    ZOA_XmlElement* todo = nullptr;
    if (!element->GetElement("DO", &todo)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicates action DO section is missing");
        return 0;
    }
    uint32_t type = 0;
    // The action comes in two forms. With a known MODE property the element's text is the action
    // value, such as the target directory of MOVE-TO; otherwise the text itself has to name the
    // action.
    if (importer.GetEnumProperty(todo, "MODE", norv::kDupActionDoModes, &type, ZOA_NO_ID, 1)) {
        m_actionType = type;
        return importer.GetStringValue(todo, nullptr, m_actionValue, sizeof m_actionValue);
    }
    // In this form the text is the action's name, so there is no value. A MOVE-TO written this way
    // is imported, and CheckSettings then refuses it for its empty target directory.
    m_actionValue[0] = '\0';
    // ZOA_NO_ID is the default handed in, so finding it in type means that no action was named,
    // even if the call reports success.
    if (!importer.GetEnumValue(todo, nullptr, norv::kDupActionDoModes, &type, ZOA_NO_ID) || type == ZOA_NO_ID)
        return 0;
    m_actionType = type;
    return 1;
}
