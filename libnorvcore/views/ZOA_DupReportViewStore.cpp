// The configuration-object form of a report view: what the server sends and the client reads.
#include "views/ZOA_DupReportView.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <new>
#include <string>

namespace {

// Turns an empty text into null, so that an item without a name is stored as unnamed and not under
// an empty name. Other texts come back as the same pointer, not as a copy.
const char* storeItemName(const char* text) {
    return text && *text ? text : nullptr;
}

// A child object named by a decimal id; null when it cannot be made.
ZOA_ConfigObj* addIdChild(ZOA_ConfigObj* object, uint32_t id) {
    // The temporary string lives until the end of this full expression, so its characters stay
    // valid during the call.
    return object->AddConfigObj(std::to_string(id).c_str());
}

} // namespace

// Writes two plain fields and then one child object per list, which is created even when the list
// is empty. The first failure ends the run and leaves the object partly filled, so a caller should
// not use it after a 0.
int ZOA_DupReportView::Serialize(ZOA_ConfigObj* object) {
    if (!object) return 0;
    object->AddField("ViewId", m_viewId);
    object->AddField("ReportsMode", m_reportsMode);
    // The new child is passed on unchecked: when AddConfigObj gives null, the part's own method
    // reports it and returns 0. The same holds for the parts below.
    if (!SerializeReports(object->AddConfigObj("Reports"))) return 0;
    if (!SerializeHosts(object->AddConfigObj("Hosts"))) return 0;
    if (!SerializeUsers(object->AddConfigObj("Users"))) return 0;
    if (!SerializeInputs(object->AddConfigObj("Inputs"))) return 0;
    if (!SerializeLabels(object->AddConfigObj("Labels"))) return 0;
    return SerializeCharts(object->AddConfigObj("Charts"));
}

// Adds one child per report, and the report writes its own fields into it. An empty list succeeds
// and leaves the child object empty.
int ZOA_DupReportView::SerializeReports(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportView::SerializeReports: report list config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : m_reports) {
        // The id only names the child here. The reader takes the id from the report after that has
        // read its fields, so the report itself must store it.
        ZOA_ConfigObj* child = addIdChild(object, item.GetData()->GetReportId());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeReports: Cannot create report info config object");
            return 0;
        }
        if (!item.GetData()->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeReports: Cannot serialize report info object");
            return 0;
        }
    }
    return 1;
}

// Works like SerializeReports with the host id as the child's name. The host name is not written
// here, so it has to come from the host's own Serialize.
int ZOA_DupReportView::SerializeHosts(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::SerializeHosts: host list config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupReportHost*>& item : m_hosts) {
        ZOA_ConfigObj* child = addIdChild(object, item.GetData()->HostId);
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeHosts: Cannot create report host config object");
            return 0;
        }
        if (!item.GetData()->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeHosts: Cannot serialize report host object");
            return 0;
        }
    }
    return 1;
}

// The users follow the same pattern, with UserId naming the child and the user object writing its
// own content.
int ZOA_DupReportView::SerializeUsers(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::SerializeUsers: User list config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupReportUser*>& item : m_users) {
        ZOA_ConfigObj* child = addIdChild(object, item.GetData()->UserId);
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeUsers: Cannot create report user config object");
            return 0;
        }
        if (!item.GetData()->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeUsers: Cannot serialize report user object");
            return 0;
        }
    }
    return 1;
}

// Input records are plain structures, so their fields are written here one by one. The field names
// form a contract with DeserializeInputs: a name changed on one side only would be lost silently,
// because the reader does not check for missing fields.
int ZOA_DupReportView::SerializeInputs(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportView::SerializeInputs: Input list config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<tagZOA_DUP_INPUT_INFO*>& item : m_inputs) {
        const tagZOA_DUP_INPUT_INFO* record = item.GetData();
        ZOA_ConfigObj* child = addIdChild(object, record->Id);
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeInputs: Cannot create input info config object");
            return 0;
        }
        // The id is stored as a field besides being the child's name, because the reader looks
        // only at the field.
        child->AddField("Id", record->Id);
        child->AddField("Reports", record->Reports);
        // The cast fixes the stored type to the 32-bit signed integer that DeserializeInputs reads
        // back.
        child->AddField("Selected", static_cast<int32_t>(record->Selected));
        child->AddField("Signature", record->Signature);
        child->AddField("Description", record->Description);
    }
    return 1;
}

// Labels are written field by field like inputs, and the names must match those in
// DeserializeLabels.
int ZOA_DupReportView::SerializeLabels(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportView::SerializeLabels: Label list config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<tagZOA_DUP_LABEL_INFO*>& item : m_labels) {
        const tagZOA_DUP_LABEL_INFO* record = item.GetData();
        ZOA_ConfigObj* child = addIdChild(object, record->Id);
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeLabels: Cannot create label info config object");
            return 0;
        }
        child->AddField("Id", record->Id);
        child->AddField("Reports", record->Reports);
        child->AddField("Selected", static_cast<int32_t>(record->Selected));
        // This text also becomes the item's name in the list when the labels are read back.
        child->AddField("Value", record->Value);
    }
    return 1;
}

// Writes each history chart under its chart id. Reading the charts back needs the view's reports
// as well, so this part is of use only together with "Reports".
int ZOA_DupReportView::SerializeCharts(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::SerializeCharts: config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupHistoryChart*>& item : m_charts) {
        ZOA_ConfigObj* child = addIdChild(object, item.GetData()->GetChartId());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeCharts: Cannot create history chart config object");
            return 0;
        }
        if (!item.GetData()->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::SerializeCharts: Cannot serialize history chart object");
            return 0;
        }
    }
    return 1;
}

// ---- Reading ----

int ZOA_DupReportView::Deserialize(ZOA_ConfigObj* object) {
    // Clearing comes before the null check, so a null object also leaves the view empty. After a
    // later failure the items read up to then stay in the view.
    ClearAll();
    if (!object) return 0;
    // The results of these two reads are not checked, so a missing field does not make the read
    // fail.
    object->GetField("ViewId", &m_viewId);
    object->GetField("ReportsMode", &m_reportsMode);
    // Charts find their headers in Reports, so Reports comes first.
    struct Part {
        const char* name;
        // A pointer to a member function, so that one loop can run every reader on this view.
        int (ZOA_DupReportView::*read)(ZOA_ConfigObj*);
    };
    // The order of the rows is the order of reading. A new part needs a row here and a matching
    // child name in Serialize.
    static const Part parts[] = {
        {"Reports", &ZOA_DupReportView::DeserializeReports},
        {"Hosts", &ZOA_DupReportView::DeserializeHosts},
        {"Users", &ZOA_DupReportView::DeserializeUsers},
        {"Inputs", &ZOA_DupReportView::DeserializeInputs},
        {"Labels", &ZOA_DupReportView::DeserializeLabels},
        {"Charts", &ZOA_DupReportView::DeserializeCharts},
    };
    for (const Part& part : parts) {
        // Declared inside the loop so that each part starts from null and cannot pick up the child
        // of the part before it.
        ZOA_ConfigObj* child = nullptr;
        // A missing part is skipped and its list stays empty; only a part that is present and
        // whose reader returns 0 makes the whole read fail.
        if (object->GetField(part.name, &child) && child && !(this->*part.read)(child)) return 0;
    }
    return 1;
}

// Reads one report from each child object and skips plain fields. The children's names are not
// looked at. The first failure ends the loop, and reports added before it stay in the list.
int ZOA_DupReportView::DeserializeReports(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* info = new (std::nothrow) ZOA_DupReportInfo();
        // The nothrow new gives null when memory runs out, so the pointer is checked before its
        // first use.
        if (!ZOA_IsCreated(info)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeReports: cannot create report info object");
            ZOA_Destroy(info);
            return 0;
        }
        // The order matters: the id passed to the list is known only after Deserialize has filled
        // the object. The cast relies on the IsObject check above.
        if (!info->Deserialize(static_cast<ZOA_ConfigObj*>(field)) ||
            !m_reports.AddItemToTail(info, info->GetReportId())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeReports: Cannot deserialize report info object");
            // Reached when reading or adding failed. The list has not taken the object in either
            // case, so it must be destroyed here.
            ZOA_Destroy(info);
            return 0;
        }
    }
    return 1;
}

// Works like DeserializeReports, but the list items also carry the host name, so hosts can be
// looked up by name as well as by id.
int ZOA_DupReportView::DeserializeHosts(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        // The name starts empty because the real one arrives with Deserialize.
        auto* host = new (std::nothrow) ZOA_DupReportHost("");
        if (!ZOA_IsCreated(host)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeHosts: cannot create report host object");
            ZOA_Destroy(host);
            return 0;
        }
        // HostName and HostId are read from the host only after Deserialize has succeeded, since
        // || stops at the first failure. A host with an empty name is added without a name.
        if (!host->Deserialize(static_cast<ZOA_ConfigObj*>(field)) ||
            !m_hosts.AddItemToTail(host, storeItemName(host->HostName), host->HostId)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeHosts: Cannot deserialize report host object");
            ZOA_Destroy(host);
            return 0;
        }
    }
    return 1;
}

// Mirrors DeserializeHosts: the user is created with an empty name, filled from its child object,
// then added under its name and id.
int ZOA_DupReportView::DeserializeUsers(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* user = new (std::nothrow) ZOA_DupReportUser("");
        if (!ZOA_IsCreated(user)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeUsers: cannot create report user object");
            ZOA_Destroy(user);
            return 0;
        }
        // Until the add succeeds the user belongs to this method, which is why both failures share
        // the cleanup below.
        if (!user->Deserialize(static_cast<ZOA_ConfigObj*>(field)) ||
            !m_users.AddItemToTail(user, storeItemName(user->UserName), user->UserId)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeUsers: Cannot deserialize report user object");
            ZOA_Destroy(user);
            return 0;
        }
    }
    return 1;
}

// Reads the fields that SerializeInputs writes. Missing fields are accepted, so a child without
// any of them still adds a record.
int ZOA_DupReportView::DeserializeInputs(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* child = static_cast<ZOA_ConfigObj*>(field);
        // The braces initialize every member, so a field missing from the child does not leave an
        // undefined value in the record.
        auto* record = new (std::nothrow) tagZOA_DUP_INPUT_INFO{};
        if (!record) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeInputs: Cannot alloc input info structure");
            return 0;
        }
        child->GetField("Id", &record->Id);
        child->GetField("Reports", &record->Reports);
        // Read through a local of the stored type, since the member may have another one; the
        // record keeps its initial value when the field is absent.
        int32_t selected = 0;
        if (child->GetField("Selected", &selected)) record->Selected = selected;
        // The array sizes are passed along to limit how much text is written into the record.
        child->GetField("Signature", record->Signature, sizeof record->Signature);
        child->GetField("Description", record->Description, sizeof record->Description);
        // The signature serves as the item's name and the record's Id as its id, so both must be
        // read before this call.
        if (!m_inputs.AddItemToTail(record, storeItemName(record->Signature), record->Id)) {
            // The record is a plain structure without a creation check, so delete is used here
            // where the object readers call ZOA_Destroy.
            delete record;
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeInputs: Cannot alloc input info structure");
            return 0;
        }
    }
    return 1;
}

// Follows DeserializeInputs with the label fields; the label's value takes the place of the
// signature as the item's name.
int ZOA_DupReportView::DeserializeLabels(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* child = static_cast<ZOA_ConfigObj*>(field);
        auto* record = new (std::nothrow) tagZOA_DUP_LABEL_INFO{};
        if (!record) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeLabels: Cannot alloc label info structure");
            return 0;
        }
        child->GetField("Id", &record->Id);
        child->GetField("Reports", &record->Reports);
        int32_t selected = 0;
        if (child->GetField("Selected", &selected)) record->Selected = selected;
        child->GetField("Value", record->Value, sizeof record->Value);
        // A label with an empty value is still added, but without a name, so it can be found only
        // by its id or by walking the list.
        if (!m_labels.AddItemToTail(record, storeItemName(record->Value), record->Id)) {
            delete record;
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeLabels: Cannot alloc label info structure");
            return 0;
        }
    }
    return 1;
}

// Reads the charts last, because each one is given this view to resolve what it refers to.
int ZOA_DupReportView::DeserializeCharts(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* chart = new (std::nothrow) ZOA_DupHistoryChart();
        if (!ZOA_IsCreated(chart)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeCharts: cannot create history chart object");
            ZOA_Destroy(chart);
            return 0;
        }
        // The view passed here already holds the reports read earlier. The chart id is asked for
        // only after the chart has been read.
        if (!chart->Deserialize(static_cast<ZOA_ConfigObj*>(field), this) ||
            !m_charts.AddItemToTail(chart, chart->GetChartId())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportView::DeserializeCharts: Cannot deserialize history chart object");
            ZOA_Destroy(chart);
            return 0;
        }
    }
    return 1;
}
