/*
 * Keeps private copies of report headers and lists of file owners for the same reports, and moves
 * both into and out of a config object tree. Headers come in through AnalyzeReport or Deserialize;
 * LoadUsers then walks those headers to fetch the owner lists from report files or database
 * tables, so it has to run after them. The report id ties the two lists together: it is the item
 * id in both and the name of the child object when they are serialized. A load that fails midway
 * keeps the items added before the failure.
 */
#include "views/ZOA_DupReportInput.h"

#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <cinttypes>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

ZOA_DupReportInput::ZOA_DupReportInput(const char* inputSignature, const char* inputDescription,
                                       const char* reportTitle) {
    norv::CopyText(InputSignature, inputSignature ? inputSignature : "");
    norv::CopyText(InputDescription, inputDescription ? inputDescription : "");
    norv::CopyText(ReportTitle, reportTitle ? reportTitle : "");
    m_valid = 1;
}

// The owner lists go too, because they belong to reports by id and would otherwise outlive their
// headers. The destructor and Deserialize rely on this one call to free both lists.
int ZOA_DupReportInput::ClearReports() {
    ZOA_DupReportInfo* info = nullptr;
    while (Reports.GetHeadItem(&info)) {
        // The item is unlinked before its object is destroyed, so the list never holds a dangling
        // pointer, and the next GetHeadItem finds a new head or ends the loop.
        Reports.DeleteHeadItem();
        ZOA_Destroy(info);
    }
    return ClearUsers();
}

int ZOA_DupReportInput::ClearUsers() {
    ZOA_UserList* users = nullptr;
    while (Users.GetHeadItem(&users)) {
        Users.DeleteHeadItem();
        ZOA_Destroy(users);
    }
    return 1;
}

// The caller keeps its own header; the list gets a clone, so the two can be freed independently. A
// null header and a failed clone take the same error path.
int ZOA_DupReportInput::AnalyzeReport(ZOA_DupReportInfo* info) {
    ZOA_DupReportInfo* copy = info ? info->Clone() : nullptr;
    if (!copy) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::AnalyzeReport: cannot copy report info");
        return 0;
    }
    if (!Reports.AddItemToTail(copy, copy->GetReportId())) {
        ZOA_Destroy(copy);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::AnalyzeReport: cannot copy report info");
        return 0;
    }
    return 1;
}

int ZOA_DupReportInput::LoadUsers(ZOA_DupReportManager* manager, ZOA_SqlManager* sql, uint32_t reportsMode) {
    if (reportsMode == 0) return LoadUsersLocal(manager);
    if (reportsMode == 1) return LoadUsersSql(sql);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::LoadUsers: invalid reports mode - %" PRIu32,
               reportsMode);
    return 0;
}

int ZOA_DupReportInput::LoadUsersLocal(ZOA_DupReportManager* manager) {
    if (!manager) {
        // A view that was only received has no store to read owners from.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::LoadUsersLocal: no report manager");
        return 0;
    }
    // One report object serves the whole loop and is emptied before each file, which is why its
    // owner list must be cloned before it goes into Users.
    auto report =
        std::make_unique<ZOA_DupReport>(manager->GetConfig(), manager->GetUserConfig(), manager->GetParams());
    // Old lists are dropped only after the manager check, so a call without a manager leaves Users
    // as it was.
    ClearUsers();
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : Reports) {
        const uint32_t reportId = item.GetData()->GetReportId();
        report->ClearAll();
        char path[ZOA_MAX_PATH] = {};
        manager->BuildReportFileName(reportId, path, sizeof path);
        uint32_t error = 0;
        // Header and owner list only: the sets are not needed.
        if (!report->Load(path, nullptr, 0, &error)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::LoadUsersLocal: cannot load report file - %s",
                       path);
            return 0;
        }
        // A report without a valid owner list is no error: it gets no entry, so Users can be
        // shorter than Reports and must be matched by id, not by position.
        if (!report->GetUserList()->IsValid()) continue;
        ZOA_UserList* copy = report->GetUserList()->Clone();
        if (!copy) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::LoadUsersLocal: cannot copy user list object");
            return 0;
        }
        // SerializeUsers names the child object by this id, so it must be set on the owner list
        // itself and not just on the list item.
        copy->SetReportId(reportId);
        if (!Users.AddItemToTail(copy, reportId)) {
            ZOA_Destroy(copy);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::LoadUsersLocal: cannot copy user list object");
            return 0;
        }
    }
    return 1;
}

// Unlike the local path, this clears Users before looking at its source: a null connection fails
// at the first report, and with no reports the result is 1.
int ZOA_DupReportInput::LoadUsersSql(ZOA_SqlManager* sql) {
    ClearUsers();
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : Reports) {
        const uint32_t reportId = item.GetData()->GetReportId();
        auto* users = new (std::nothrow) ZOA_UserList();
        if (!users) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::LoadUsersSql: Cannot create user list object");
            return 0;
        }
        // Only a numeric id goes into the table name.
        const std::string table = "rp_" + std::to_string(reportId) + "_users";
        // For report 17 the table is rp_17_users. The object is owned here until AddItemToTail
        // takes it, so each exit before that destroys it.
        if (!sql || !users->Deserialize(sql, table.c_str())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::LoadUsersSql: Cannot load user list for SQL report - %ld",
                       static_cast<long>(reportId));
            ZOA_Destroy(users);
            return 0;
        }
        if (!users->IsValid()) {
            ZOA_Destroy(users);
            continue;
        }
        users->SetReportId(reportId);
        if (!Users.AddItemToTail(users, reportId)) {
            ZOA_Destroy(users);
            return 0;
        }
    }
    return 1;
}

int ZOA_DupReportInput::Serialize(ZOA_ConfigObj* object) {
    if (!object) return 0;
    object->AddField("InputId", InputId);
    object->AddField("InputSignature", InputSignature);
    object->AddField("InputDescription", InputDescription);
    object->AddField("ReportTitle", ReportTitle);
    // The result of AddConfigObj is passed on untested because the callee checks it for null.
    // Fields and children written before a failure are not removed.
    if (!SerializeReports(object->AddConfigObj("Reports"))) return 0;
    return SerializeUsers(object->AddConfigObj("Users"));
}

int ZOA_DupReportInput::SerializeReports(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportInput::SerializeReports: report list config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : Reports) {
        ZOA_ConfigObj* child = object->AddConfigObj(std::to_string(item.GetData()->GetReportId()).c_str());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::SerializeReports: Cannot create report info config object");
            return 0;
        }
        if (!item.GetData()->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::SerializeReports Cannot serialize report info object");
            return 0;
        }
    }
    return 1;
}

int ZOA_DupReportInput::SerializeUsers(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportInput::SerializeUsers: users config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<ZOA_UserList*>& item : Users) {
        ZOA_ConfigObj* child = object->AddConfigObj(std::to_string(item.GetData()->GetReportId()).c_str());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::SerializeUsers: Cannot create user list config object");
            return 0;
        }
        if (!item.GetData()->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::SerializeUsers: Cannot serialize user list object");
            return 0;
        }
    }
    return 1;
}

// The lists are emptied first, even for a null object, so a second call does not add to the items
// of the first.
int ZOA_DupReportInput::Deserialize(ZOA_ConfigObj* object) {
    ClearReports();
    if (!object) return 0;
    object->GetField("InputId", &InputId);
    object->GetField("InputSignature", InputSignature, sizeof InputSignature);
    object->GetField("InputDescription", InputDescription, sizeof InputDescription);
    object->GetField("ReportTitle", ReportTitle, sizeof ReportTitle);
    ZOA_ConfigObj* child = nullptr;
    // An object without a Reports or Users child is accepted and leaves that list empty; only a
    // child that is there and cannot be read fails the call.
    if (object->GetField("Reports", &child) && child && !DeserializeReports(child)) return 0;
    // Reset so that the Users test cannot pick up the Reports object.
    child = nullptr;
    if (object->GetField("Users", &child) && child && !DeserializeUsers(child)) return 0;
    return 1;
}

int ZOA_DupReportInput::DeserializeReports(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* info = new (std::nothrow) ZOA_DupReportInfo();
        if (!ZOA_IsCreated(info)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::DeserializeReports: cannot create report info object");
            ZOA_Destroy(info);
            return 0;
        }
        // The item id is read from the header once it is deserialized, not from the field's name;
        // the order of the two tests guarantees that.
        if (!info->Deserialize(static_cast<ZOA_ConfigObj*>(field)) ||
            !Reports.AddItemToTail(info, info->GetReportId())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::DeserializeReports: Cannot deserialize report info object");
            ZOA_Destroy(info);
            return 0;
        }
    }
    return 1;
}

// Reverses SerializeUsers: the report id comes back from the child's name, so a child named 17
// yields an owner list with id 17.
int ZOA_DupReportInput::DeserializeUsers(ZOA_ConfigObj* object) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* users = new (std::nothrow) ZOA_UserList();
        if (!users) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::DeserializeUsers: cannot create user list object");
            return 0;
        }
        if (!users->Deserialize(static_cast<ZOA_ConfigObj*>(field))) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportInput::DeserializeUsers: Cannot deserialize user list object");
            ZOA_Destroy(users);
            return 0;
        }
        // A name that is not a number gives report id 0.
        const uint32_t reportId = static_cast<uint32_t>(std::strtoul(field->GetName(), nullptr, 10));
        users->SetReportId(reportId);
        if (!Users.AddItemToTail(users, reportId)) {
            ZOA_Destroy(users);
            return 0;
        }
    }
    return 1;
}
