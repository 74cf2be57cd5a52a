/*
 * Wraps the protocol's object operations for programs that work with model objects. A reader runs
 * an operation, takes ownership of the object that comes back and lets the caller's model object
 * load itself from it; a writer fills a local object from the model and sends that. Two helper
 * templates carry this pattern, while login, the directory listing, the command list and the
 * report download have steps of their own. All of it goes through the inherited connection, so
 * Connect must have succeeded first.
 */
#include "protocol/ZOA_NorvaleInterface.h"

#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "protocol/LoginKeys.h"
#include "reports/ZOA_DupReportIndex.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_Directory.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/config/ZUM_Config.h"
#include "zum/logs/ZOA_DebugLog.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/records/ZOA_BatchCommand.h"
#include "zum/records/ZOA_BatchTaskList.h"
#include "zum/records/ZOA_DiskVolumeList.h"
#include "zum/records/ZOA_NetShareList.h"
#include "zum/records/ZOA_PeriodicJob.h"
#include "zum/records/ZOA_PeriodicJobs.h"
#include "zum/records/ZOA_SpaceMon.h"
#include "zum/records/ZOA_SpaceMonList.h"
#include "zum/records/ZOA_ZumUserList.h"
#include "zum/rules/ZOA_SearchRuleSet.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// Lets a unique_ptr release protocol objects through ZOA_Destroy instead of delete. The unique_ptr
// does not call it for a null pointer, so an ObjectPtr around a null object is harmless.
struct ObjectDestroyer {
    void operator()(ZOA_ConfigObj* o) const { ZOA_Destroy(o); }
};
using ObjectPtr = std::unique_ptr<ZOA_ConfigObj, ObjectDestroyer>;

#define NORV_LOG(...) ZOA_REPORT(ZOA_LEVEL_ERROR, __VA_ARGS__)

// Runs a reading operation and converts its object: the first message when the operation fails,
// the second (when given) when the conversion does.
template <class Fetch, class Convert>
int ReadObject(Fetch fetch, Convert convert, const std::string& fetchFailed,
               const std::string& convertFailed) {
    // Stays null when fetch fails, because an exchange hands objects over only on success. The
    // early return below therefore has nothing to destroy.
    ZOA_ConfigObj* raw = nullptr;
    if (!fetch(&raw)) {
        // The finished message is passed as an argument and not as the format, since it may
        // contain a command name with a percent sign in it.
        if (!fetchFailed.empty()) NORV_LOG("%s", fetchFailed.c_str());
        return 0;
    }
    // From here the object is owned, so it is destroyed on both returns below. For that reason
    // convert must not leave the model holding pointers into it.
    ObjectPtr object(raw);
    if (!convert(object.get())) {
        if (!convertFailed.empty()) NORV_LOG("%s", convertFailed.c_str());
        return 0;
    }
    return 1;
}

// Serialises into a local object and runs a writing operation with it.
template <class Fill, class Send>
int WriteObject(const char* name, Fill fill, Send send, const std::string& sendFailed,
                const std::string& fillFailed) {
    // A local is enough here: the exchange only links the object into the request and unlinks it
    // again before send returns, so the request never outlives it with a pointer to it.
    ZOA_ConfigObj object(name);
    // A model that cannot be serialised stops the call before anything is sent, so the server sees
    // no half-filled object.
    if (!fill(&object)) {
        NORV_LOG("%s", fillFailed.c_str());
        return 0;
    }
    // A 0 from send does not prove that the server left its data alone. The request may have gone
    // out and been handled while the wait for the reply ran out, so a caller that repeats an
    // adding operation may add twice.
    if (!send(&object)) {
        NORV_LOG("%s", sendFailed.c_str());
        return 0;
    }
    return 1;
}

// The attribute makes the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Builds log messages that name the command or id concerned. Text beyond 1023 characters is cut,
// because vsnprintf keeps one byte of the buffer for the terminator. Callers pass the result as an
// argument, so the message is built on each call, even when nothing fails and it is never logged.
std::string Format(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

// Collects the login data in one object, encrypts it, sends it with LoginEx2 and decrypts the
// object that comes back. A result of 1 says only that the server answered with all three values,
// not that it accepted the user. The mode and both keys are taken from the transport, so the
// connection must already be up. The three output pointers are used without a check.
int ZOA_NorvaleInterface::Login(const char* userName, const char* password, uint32_t* loginStatus,
                                uint32_t* clientUserId, uint32_t* permissions) {
    ObjectPtr data(new ZOA_ConfigObj("LoginData"));
    char host[260] = {};
    ZOA_GetHostName(host, sizeof host);
    data->AddField("HostName", host);
    data->AddField("UserName", userName ? userName : "");
    const ZOA_NetTransport& transport = *GetTransport();
    // The mode decides which proof of identity joins the host and user name: nothing for 0, the
    // password for 1, a computed proof for 2. Another value ends the login before anything is
    // sent, so a new mode needs its own branch here.
    uint32_t mode = transport.GetServerLoginMode();
    if (mode == 0) {
        // The server takes the account from the Unix socket's peer: no password is needed or sent.
    } else if (mode == 1) {
        data->AddField("Password", password ? password : "");
    } else if (mode == 2) {
        // The password itself is not added in this mode, only the proof worked out from it, the
        // user name and the transport. An empty proof is the failure signal and must not be sent.
        std::string proof = norv::LoginProof(transport, userName, password);
        if (proof.empty()) {
            NORV_LOG("ZOA_NorvaleInterface::Login: user name and password too long");
            return 0;
        }
        data->AddField("AuthSig", proof.c_str());
    } else {
        NORV_LOG("ZOA_NorvaleInterface::Login: invaid server login mode - %u", mode);
        return 0;
    }
    // Encryption has to come after the last AddField, so that the host name, the user name and the
    // password or proof are all covered by it.
    if (!data->Encrypt(norv::LoginDataKey(transport).c_str(), 0, nullptr)) {
        NORV_LOG("ZOA_NorvaleInterface::Login: login data error");
        return 0;
    }
    ZOA_ConfigObj* raw = nullptr;
    // The login data is only lent to the exchange, so it still belongs to data afterwards and is
    // destroyed when this method returns.
    if (!LoginEx2(data.get(), &raw)) {
        NORV_LOG("ZOA_NorvaleInterface::Login: cannot communicate with the server");
        return 0;
    }
    ObjectPtr results(raw);
    // The results have a key of their own, different in derivation from the login data's, and no
    // field can be read until this step has succeeded.
    if (!results->Decrypt(norv::LoginResultsKey(transport).c_str(), 0, nullptr)) {
        NORV_LOG("ZOA_NorvaleInterface::Login: login results error");
        return 0;
    }
    // The three values are read in turn, and a missing one ends the login with 0 even if the
    // earlier ones were already stored. A reply that refuses the user must therefore also carry a
    // user id and permissions to come through as a 1.
    if (!results->GetField("LoginStatus", loginStatus)) {
        NORV_LOG("ZOA_NorvaleInterface::Login: cannot get login status");
        return 0;
    }
    if (!results->GetField("ClientUserId", clientUserId)) {
        NORV_LOG("ZOA_NorvaleInterface::Login: cannot get client user ID");
        return 0;
    }
    if (!results->GetField("Permissions", permissions)) {
        NORV_LOG("ZOA_NorvaleInterface::Login: cannot get user permissions");
        return 0;
    }
    return 1;
}

// The class-qualified call selects the stub's operation, which takes an object pointer, and calls
// it without virtual dispatch. The other wrappers that share a name with their operation do the
// same.
int ZOA_NorvaleInterface::GetProductConfig(ZUM_Config* config) {
    return ReadObject([&](ZOA_ConfigObj** o) { return ZOA_NorvaleClient::GetProductConfig(o); },
                      [&](ZOA_ConfigObj* o) { return config->Deserialize(o); },
                      "ZOA_NorvaleInterface::GetProductConfig: Error receiving product config object.",
                      "ZOA_NorvaleInterface::GetProductConfig: Error deserializing config object.");
}

// Sends the whole configuration as config serialises it; there is no merging with the server's
// copy on this side.
int ZOA_NorvaleInterface::SetProductConfig(ZUM_Config* config) {
    return WriteObject(
        "", [&](ZOA_ConfigObj* o) { return config->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return ZOA_NorvaleClient::SetProductConfig(o); },
        "ZOA_NorvaleInterface::SetProductConfig: Error saving product configuration.",
        "ZOA_NorvaleInterface::SetProductConfig: Unable to serialize product configuration.");
}

// The product configuration is an input to the conversion only. It is not sent or fetched here, so
// the caller has to supply it, for instance from an earlier GetProductConfig.
int ZOA_NorvaleInterface::GetUserConfig(ZUM_Config* productConfig, ZOA_DupConfigUser* config) {
    return ReadObject([&](ZOA_ConfigObj** o) { return ZOA_NorvaleClient::GetUserConfig(o); },
                      [&](ZOA_ConfigObj* o) { return config->Deserialize(productConfig, o, 0xFFFFFFFF); },
                      "ZOA_NorvaleInterface::GetUserConfig: Error receiving config object.",
                      "ZOA_NorvaleInterface::GetUserConfig: Error deserializing config object.");
}

// The flags are not part of the serialised configuration; they travel as a separate argument
// beside it.
int ZOA_NorvaleInterface::SetUserConfig(ZOA_DupConfigUser* config, uint32_t flags) {
    return WriteObject(
        "", [&](ZOA_ConfigObj* o) { return config->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return ZOA_NorvaleClient::SetUserConfig(o, flags); },
        "ZOA_NorvaleInterface::SetUserConfig: Error saving configuration.",
        "ZOA_NorvaleInterface::SetUserConfig: Unable to serialize configuration.");
}

// The operation behind this wrapper has a name of its own ending in Obj, so it needs no class
// qualifier. The same holds for the other wrappers that call such operations.
int ZOA_NorvaleInterface::GetCustomRules(ZOA_SearchRuleSet* rules) {
    return ReadObject([&](ZOA_ConfigObj** o) { return GetCustomRulesObj(o); },
                      [&](ZOA_ConfigObj* o) { return rules->Deserialize(o); },
                      "ZOA_NorvaleClient::GetCustomRules: Cannot get custom rules object.",
                      "ZOA_NorvaleClient::GetCustomRules: Cannot deserialize custom rules object.");
}

int ZOA_NorvaleInterface::SetCustomRules(ZOA_SearchRuleSet* rules) {
    return WriteObject(
        "", [&](ZOA_ConfigObj* o) { return rules->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return SetCustomRulesObj(o); },
        "ZOA_NorvaleClient::SetCustomRules: Cannot set custom rules.",
        "ZOA_NorvaleClient::SetCustomRules: Cannot serialize custom rules.");
}

int ZOA_NorvaleInterface::GetDiskVolumeList(ZOA_DiskVolumeList* list) {
    return ReadObject([&](ZOA_ConfigObj** o) { return ZOA_NorvaleClient::GetDiskVolumeList(o); },
                      [&](ZOA_ConfigObj* o) { return list->Deserialize(o); },
                      "ZOA_NorvaleInterface::GetDiskVolumeList: Cannot get disk volume list", "");
}

// Succeeds only when the exchange works, the server's status is 1 and the listing can be loaded.
// The caller may pass null for statusCode if the plain result is enough.
int ZOA_NorvaleInterface::GetDirectory(const char* path, const char* filter, uint32_t flags, uint32_t level,
                                       uint32_t updateAttributes, uint32_t* statusCode,
                                       ZOA_Directory* directory) {
    // The status is received in a local because the exchange treats a null output pointer as a
    // missing field; handing statusCode over directly would make it compulsory.
    uint32_t arrived = 0;
    ZOA_ConfigObj* raw = nullptr;
    int ok = ZOA_NorvaleClient::GetDirectory(path, filter, flags, level, updateAttributes, &arrived, &raw);
    // Taken over before the status is looked at, so an object that comes with a status other than
    // 1 is destroyed as well. After a failed exchange raw is still null.
    ObjectPtr object(raw);
    if (!ok || arrived != 1) {
        // After a failed exchange the caller gets status 0, otherwise the server's own code. If
        // the server answers with status 5, the caller sees 5 and the result 0.
        if (statusCode) *statusCode = ok ? arrived : 0;
        return 0;
    }
    if (!directory->Deserialize(object.get())) {
        // This code is set on the client's side: the server answered 1, but its object could not
        // be loaded. It replaces that 1, so a caller who looks only at the status still sees the
        // failure.
        if (statusCode) *statusCode = 100144;
        return 0;
    }
    if (statusCode) *statusCode = arrived;
    return 1;
}

int ZOA_NorvaleInterface::GetDebugLog(uint32_t lastMessageId, uint32_t count, uint32_t* logSessionId,
                                      ZOA_DebugLog* log) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) {
            // logSessionId goes straight to the exchange, so it must not be null. It is written
            // before the log is converted and may have changed even if the wrapper gives 0.
            return ZOA_NorvaleClient::GetDebugLog(lastMessageId, count, logSessionId, o);
        },
        [&](ZOA_ConfigObj* o) { return log->Deserialize(o); },
        "ZOA_NorvaleInterface::GetDebugLog: Cannot access remote debug log", "");
}

// The name goes into the request and into the failure message; the command object is touched only
// once the server's object has arrived.
int ZOA_NorvaleInterface::GetCommand(const char* name, ZOA_DupCommand* command) {
    return ReadObject([&](ZOA_ConfigObj** o) { return GetCommandObj(name, o); },
                      [&](ZOA_ConfigObj* o) { return command->Deserialize(o); },
                      Format("ZOA_NorvaleInterface::GetCommand: Cannot get command object - %s", name), "");
}

// The name sent to the server is the argument, independent of whatever the command object holds
// about itself.
int ZOA_NorvaleInterface::SetCommand(const char* name, ZOA_DupCommand* command) {
    return WriteObject(
        "CommandObj", [&](ZOA_ConfigObj* o) { return command->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return SetCommandObj(name, o); },
        Format("ZOA_NorvaleInterface::SetCommand: Cannot update command - %s", name),
        Format("ZOA_NorvaleInterface::SetCommand: Cannot serialize command - %s", name));
}

// The target is itself a protocol object, so it is filled with Load where the model classes use
// Deserialize. The received object is still a separate one and is destroyed on return.
int ZOA_NorvaleInterface::GetCommandResults(const char* name, ZOA_ConfigObj* results) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return GetCommandResultsObj(name, o); },
        [&](ZOA_ConfigObj* o) { return results->Load(o); },
        Format("ZOA_NorvaleInterface::GetCommandResults: cannot get results object for command - %s", name),
        Format("ZOA_NorvaleInterface::GetCommandResults: cannot deserialize results object for command - %s",
               name));
}

// A 0 means that the log could not be fetched or read, which is not the same as a command that ran
// without errors.
int ZOA_NorvaleInterface::GetCommandErrors(const char* name, ZOA_ProcessLog* errors) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return GetCommandErrorsObj(name, o); },
        [&](ZOA_ConfigObj* o) { return errors->Deserialize(o); },
        Format("ZOA_NorvaleInterface::GetCommandErrors: cannot get process log object for command - %s",
               name),
        Format(
            "ZOA_NorvaleInterface::GetCommandErrors: cannot deserialize process log object for command - %s",
            name));
}

// Walks the reply's fields itself, because the target is a plain list with no conversion of its
// own. The items keep the order of the fields in the reply.
int ZOA_NorvaleInterface::GetCommandInfoList(ZOA_List<uint32_t>* list) {
    // Cleared before the request, so a failed call leaves an empty list and not the items of an
    // earlier one.
    list->Clear();
    ZOA_ConfigObj* raw = nullptr;
    if (!ZOA_NorvaleClient::GetCommandInfoList(&raw)) {
        NORV_LOG("ZOA_NorvaleInterface::GetCommandInfoList: Cannot get command info list");
        return 0;
    }
    ObjectPtr commands(raw);
    for (ZOA_Field* f = commands->GetHead(); f; f = f->GetNext()) {
        // Only nested objects describe commands. This check also protects the cast below, which
        // would be wrong for a plain text or number field.
        if (!f->IsObject()) continue;
        auto* entry = static_cast<ZOA_ConfigObj*>(f);
        uint32_t id = 0;
        char name[260] = {};
        // An entry with Id 7 and Name "music" becomes the item "music" with element 7. One that
        // lacks either field is skipped without failing the call, so the list can be shorter than
        // the reply and a 1 can come with an empty list.
        if (entry->GetField("Id", &id) && entry->GetField("Name", name, sizeof name))
            list->AddItemToTail(id, name, ZOA_NO_ID);
    }
    return 1;
}

// The wrapper has the same name as the stub's operation and hides it in this class, so the
// qualifier in the call below is needed to reach it.
int ZOA_NorvaleInterface::GetReportInfoObj(uint32_t reportId, ZOA_DupReportInfo* info) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return ZOA_NorvaleClient::GetReportInfoObj(reportId, o); },
        [&](ZOA_ConfigObj* o) { return info->Deserialize(o); },
        Format("ZOA_NorvaleInterface::GetReportInfo: cannot get report info - %u", reportId),
        Format("ZOA_NorvaleInterface::GetReport: cannot deserialize report info - %u", reportId));
}

// reportsMode is passed on to the server unchanged; the index object does not get it. The caller
// has to remember which mode an index was read with when it later asks for a report by id.
int ZOA_NorvaleInterface::GetReportIndex(uint32_t reportsMode, ZOA_DupReportIndex* index) {
    return ReadObject([&](ZOA_ConfigObj** o) { return GetReportIndexObj(reportsMode, o); },
                      [&](ZOA_ConfigObj* o) { return index->Deserialize(o); },
                      "ZOA_NorvaleInterface::GetReportIndex: cannot get report index",
                      "ZOA_NorvaleInterface::GetReportIndex: cannot deserialize report index");
}

// The whole report arrives inside the reply and is loaded from that object. GetLocalReport reaches
// a report through its file instead and takes no mode.
int ZOA_NorvaleInterface::GetReport(uint32_t reportsMode, uint32_t reportId, ZOA_DupReport* report) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return GetReportObj(reportsMode, reportId, o); },
        [&](ZOA_ConfigObj* o) { return report->Load(o, nullptr); },
        Format("ZOA_NorvaleInterface::GetReport: cannot get report - %u:%u", reportsMode, reportId),
        Format("ZOA_NorvaleInterface::GetReport: cannot deserialize report - %u:%u", reportsMode, reportId));
}

// status and reportId are filled from the reply and must both be non-null, or the exchange counts
// them as missing and gives 0 after the request was already sent. The wrapper does not look at
// status, so the caller has to check it besides the result.
int ZOA_NorvaleInterface::AddReport(uint32_t reportsMode, ZOA_DupReport* report, uint32_t* status,
                                    uint32_t* reportId) {
    return WriteObject(
        "Report", [&](ZOA_ConfigObj* o) { return report->Save(o, nullptr); },
        [&](ZOA_ConfigObj* o) { return AddReportObj(reportsMode, o, status, reportId); },
        "ZOA_NorvaleInterface::AddReport: cannot add report",
        "ZOA_NorvaleInterface::AddReport: cannot serialize report object");
}

int ZOA_NorvaleInterface::GetPeriodicJobs(ZOA_PeriodicJobs* jobs) {
    // Comes before the request, so that jobs from an earlier call are not taken for current ones
    // when the exchange fails.
    jobs->ClearAll();
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return GetPeriodicJobsObj(o); },
        [&](ZOA_ConfigObj* o) { return jobs->Deserialize(o); },
        "ZOA_NorvaleInterface::GetPeriodicJobs: cannot get periodic jobs config object",
        "ZOA_NorvaleInterface::GetPeriodicJobs: cannot deserialize periodic jobs config object");
}

// A new job is sent under a name, whereas GetPeriodicJob and SetPeriodicJob address an existing
// one by its id. This call does not return the new id.
int ZOA_NorvaleInterface::AddPeriodicJob(const char* name, ZOA_PeriodicJob* job) {
    return WriteObject(
        "PeriodicJob", [&](ZOA_ConfigObj* o) { return job->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return AddPeriodicJobObj(name, o); },
        Format("ZOA_NorvaleInterface::AddPeriodicJob: cannot add periodic job - %s", name),
        Format("ZOA_NorvaleInterface::AddPeriodicJob: cannot serialize periodic job - %s", name));
}

int ZOA_NorvaleInterface::GetPeriodicJob(uint32_t jobId, ZOA_PeriodicJob* job) {
    return ReadObject([&](ZOA_ConfigObj** o) { return GetPeriodicJobObj(jobId, o); },
                      [&](ZOA_ConfigObj* o) { return job->Deserialize(o); },
                      "ZOA_NorvaleInterface::GetPeriodicJob: cannot get periodic job config object",
                      "ZOA_NorvaleInterface::GetPeriodicJob: cannot deserialize periodic job config object");
}

// Sends the complete job, so a caller who wants to change one setting should read the job with
// GetPeriodicJob first and send it back altered.
int ZOA_NorvaleInterface::SetPeriodicJob(uint32_t jobId, ZOA_PeriodicJob* job) {
    return WriteObject(
        "PeriodicJob", [&](ZOA_ConfigObj* o) { return job->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return SetPeriodicJobObj(jobId, o); },
        Format("ZOA_NorvaleInterface::SetPeriodicJob: cannot set periodic job - %u", jobId),
        Format("ZOA_NorvaleInterface::SetPeriodicJob: cannot serialize periodic job - %u", jobId));
}

int ZOA_NorvaleInterface::GetNetShareList(ZOA_NetShareList* list) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return ZOA_NorvaleClient::GetNetShareList(o); },
        [&](ZOA_ConfigObj* o) { return list->Deserialize(o); },
        "ZOA_NorvaleInterface::GetNetShareList: cannot get network shares config object",
        "ZOA_NorvaleInterface::GetNetShareList: cannot deserialize network shares config object");
}

// The list goes out as a whole; shares are not added or removed one at a time through this call.
int ZOA_NorvaleInterface::SetNetShareList(ZOA_NetShareList* list) {
    return WriteObject(
        "NetShares", [&](ZOA_ConfigObj* o) { return list->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return ZOA_NorvaleClient::SetNetShareList(o); },
        "ZOA_NorvaleInterface::SetNetShareList: cannot set network shares list object",
        "ZOA_NorvaleInterface::SetNetShareList: cannot serialize network shares list object");
}

// Adding and setting a batch command send the same kind of object and differ only in the operation
// that is called.
int ZOA_NorvaleInterface::AddBatchCommand(const char* name, ZOA_BatchCommand* command) {
    return WriteObject(
        "BatchCommand", [&](ZOA_ConfigObj* o) { return command->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return AddBatchCommandObj(name, o); },
        Format("ZOA_NorvaleInterface::AddBatchCommand: cannot add batch command - %s", name),
        Format("ZOA_NorvaleInterface::AddBatchCommand: cannot serialize batch command - %s", name));
}

int ZOA_NorvaleInterface::GetBatchCommand(const char* name, ZOA_BatchCommand* command) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return GetBatchCommandObj(name, o); },
        [&](ZOA_ConfigObj* o) { return command->Deserialize(o); },
        "ZOA_NorvaleInterface::GetBatchCommand: cannot get batch command config object",
        "ZOA_NorvaleInterface::GetBatchCommand: cannot deserialize batch command config object");
}

int ZOA_NorvaleInterface::SetBatchCommand(const char* name, ZOA_BatchCommand* command) {
    return WriteObject(
        "BatchCommand", [&](ZOA_ConfigObj* o) { return command->Serialize(o); },
        [&](ZOA_ConfigObj* o) { return SetBatchCommandObj(name, o); },
        Format("ZOA_NorvaleInterface::SetBatchCommand: cannot set batch command - %s", name),
        Format("ZOA_NorvaleInterface::SetBatchCommand: cannot serialize batch command - %s", name));
}

// Starting is a writing step that also returns an object, so it uses the reading helper. If the
// returned task list cannot be loaded the result is 0 although the server has already answered the
// start request; a caller should not take that 0 as proof that nothing runs.
int ZOA_NorvaleInterface::StartBatchCommand(const char* name, ZOA_BatchTaskList* tasks) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return ZOA_NorvaleClient::StartBatchCommand(name, o); },
        [&](ZOA_ConfigObj* o) { return tasks->Deserialize(o); },
        Format("ZOA_NorvaleInterface::StartBatchCommand: cannot start batch command - %s", name),
        Format("ZOA_NorvaleInterface::StartBatchCommand: cannot deserialize batch task list for - %s", name));
}

// Returns the same kind of list as StartBatchCommand but calls a different operation, which makes
// it the one to use for asking again later.
int ZOA_NorvaleInterface::GetBatchCommandTasks(const char* name, ZOA_BatchTaskList* tasks) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return ZOA_NorvaleClient::GetBatchCommandTasks(name, o); },
        [&](ZOA_ConfigObj* o) { return tasks->Deserialize(o); },
        Format("ZOA_NorvaleInterface::GetBatchCommandTasks: cannot get tasks for batch command - %s", name),
        Format("ZOA_NorvaleInterface::GetBatchCommandTasks: cannot deserialize batch command tasks for - %s",
               name));
}

// The flag is used twice, once in the request and once in the conversion, so that the server's
// object and the code that reads it agree on the runtime data. The output object comes before the
// flag here, unlike in GetSpaceMonitor, because the arguments follow each operation's own
// parameter order.
int ZOA_NorvaleInterface::GetSpaceMonitorList(ZOA_SpaceMonList* list, int addRuntimeData) {
    return ReadObject([&](ZOA_ConfigObj** o) { return GetSpaceMonitorListObj(o, uint32_t(addRuntimeData)); },
                      [&](ZOA_ConfigObj* o) { return list->Deserialize(o, addRuntimeData); },
                      "ZOA_NorvaleInterface::GetSpaceMonList: cannot get space monitor list",
                      "ZOA_NorvaleInterface::GetSpaceMonList: cannot deserialize space mon list");
}

int ZOA_NorvaleInterface::AddSpaceMonitor(ZOA_SpaceMon* monitor) {
    return WriteObject(
        "SpaceMon", [&](ZOA_ConfigObj* o) { return monitor->Serialize(o, 0); },
        [&](ZOA_ConfigObj* o) { return AddSpaceMonitorObj(o); },
        "ZOA_NorvaleInterface::AddSpaceMonitor: cannot add space monitor",
        "ZOA_NorvaleInterface::AddSpaceMonitor: cannot serialize space monitor");
}

// The monitor to replace is chosen by monitorId alone; an id kept inside the monitor object is not
// consulted here.
int ZOA_NorvaleInterface::SetSpaceMonitor(uint32_t monitorId, ZOA_SpaceMon* monitor) {
    return WriteObject(
        "SpaceMon", [&](ZOA_ConfigObj* o) { return monitor->Serialize(o, 0); },
        [&](ZOA_ConfigObj* o) { return SetSpaceMonitorObj(monitorId, o); },
        Format("ZOA_NorvaleInterface::SetSpaceMonitor: cannot set space monitor - %u", monitorId),
        Format("ZOA_NorvaleInterface::SetSpaceMonitor: cannot serialize space monitor - %u", monitorId));
}

// As with the list, the same flag must reach both the request and Deserialize.
int ZOA_NorvaleInterface::GetSpaceMonitor(uint32_t monitorId, int addRuntimeData, ZOA_SpaceMon* monitor) {
    return ReadObject(
        [&](ZOA_ConfigObj** o) { return GetSpaceMonitorObj(monitorId, uint32_t(addRuntimeData), o); },
        [&](ZOA_ConfigObj* o) { return monitor->Deserialize(o, addRuntimeData); },
        Format("ZOA_NorvaleInterface::GetSpaceMonitor: cannot get space monitor - %u", monitorId),
        Format("ZOA_NorvaleInterface::GetSpaceMonitor: cannot deserialize space monitor - %u", monitorId));
}

int ZOA_NorvaleInterface::GetUserList(ZOA_ZumUserList* list) {
    return ReadObject([&](ZOA_ConfigObj** o) { return GetUserListObj(o); },
                      [&](ZOA_ConfigObj* o) { return list->Deserialize(o); },
                      "ZOA_NorvaleInterface::GetUserList: cannot get user list",
                      "ZOA_NorvaleInterface::GetUserList: cannot deserialize user list");
}

// Works in three steps: ask the server for the report's file name, download that file to the temp
// directory, and load it from there. A failure in one step ends the call, and the report object is
// not touched before the last step.
int ZOA_NorvaleInterface::GetLocalReport(uint32_t reportId, ZOA_DupReport* report) {
    // The size matches the 260 bytes that the exchange assumes for a text output, so it must not
    // be made smaller.
    char remote[260] = {};
    if (!GetReportFileName(reportId, remote)) {
        NORV_LOG("ZOA_NorvaleInterface::GetLocalReport: cannot get report info for - %u", reportId);
        return 0;
    }
    char temp[4096] = {};
    if (!ZOA_GetTempDir(temp, sizeof temp, 1)) {
        NORV_LOG("ZOA_NorvaleInterface::GetLocalReport: cannot access temp directory");
        return 0;
    }
    // The process id keeps programs that fetch the same report at the same time apart. With the
    // temp directory /tmp, process 4211 and report 37 the file is /tmp/4211_37.kvx.
    std::string local =
        Format("%s/%ld_%ld.kvx", temp, static_cast<long>(ZOA_GetProcId()), static_cast<long>(reportId));
    uint32_t error = 0;
    // The download runs on the transport directly and does not pass through the exchange, but it
    // uses the same connection as the operations.
    if (!GetTransport()->DownloadFile(remote, local.c_str(), 1, &error, nullptr)) {
        NORV_LOG("ZOA_NorvaleInterface::GetLocalReport: cannot download report file - %s", remote);
        return 0;
    }
    // The result is kept in a variable because the file still has to be deleted, whether or not it
    // could be loaded.
    int loaded = report->Load(local.c_str(), nullptr, 1, &error);
    if (!loaded)
        NORV_LOG("ZOA_NorvaleInterface::GetLocalReport: cannot load report file - %s", local.c_str());
    ZOA_DeleteFile(local.c_str(), &error);
    return loaded;
}

// Finds the id of the command's last report through its status and leaves the rest to
// GetLocalReport.
int ZOA_NorvaleInterface::GetCommandReport(const char* commandName, ZOA_DupReport* report) {
    // The task id and the counts are not used afterwards, but they need real variables because the
    // exchange fails on a null output pointer.
    uint32_t status = 0, lastTaskId = 0, lastReportId = 0xFFFFFFFF, dupFiles = 0, errors = 0;
    if (!GetCommandStatusEx(commandName, &status, &lastTaskId, &lastReportId, &dupFiles, &errors)) {
        NORV_LOG("ZOA_NorvaleInterface::GetCommandReport: cannot get status for command - %s", commandName);
        return 0;
    }
    // 0xFFFFFFFF stands for a command that has no report yet. An id of 0 is not special and is
    // passed on like any other.
    if (lastReportId == 0xFFFFFFFF) {
        NORV_LOG("ZOA_NorvaleInterface::GetCommandReport: there are no reports for command - %s",
                 commandName);
        return 0;
    }
    return GetLocalReport(lastReportId, report);
}
