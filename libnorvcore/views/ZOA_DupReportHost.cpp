/*
 * Groups the reports of one host by input signature: AnalyzeReport finds or creates the
 * ZOA_DupReportInput for a report's signature and hands the report to it. InputList owns these
 * inputs; an item's name is the signature, used for the lookup, and its id equals the input's
 * InputId, used to name the child object when the list is serialized. Deserialize replaces the
 * list and restores both keys from the stored inputs.
 */
#include "views/ZOA_DupReportHost.h"

#include "model/ZOA_DupReportInfo.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <new>
#include <string>

ZOA_DupReportHost::ZOA_DupReportHost(const char* hostName) {
    norv::CopyText(HostName, hostName ? hostName : "");
    norv::CopyText(DisplayName, hostName ? hostName : "");
    m_valid = 1;
}

int ZOA_DupReportHost::ClearInputList() {
    ZOA_DupReportInput* input = nullptr;
    // The pointer is fetched before its item is removed, because the input is destroyed separately
    // from the list item.
    while (InputList.GetHeadItem(&input)) {
        InputList.DeleteHeadItem();
        ZOA_Destroy(input);
    }
    return 1;
}

int ZOA_DupReportHost::AnalyzeReport(ZOA_DupReportInfo* info) {
    if (!info) return 0;
    ZOA_DupReportInput* input = nullptr;
    // Reports with signatures A, B, A give two inputs, the first one receiving both A reports. An
    // empty signature skips the lookup, so such a report never joins an existing input.
    if (info->GetInputSignature()[0] && InputList.GetItem(info->GetInputSignature(), &input) && input)
        return input->AnalyzeReport(info);
    input = new (std::nothrow)
        ZOA_DupReportInput(info->GetInputSignature(), info->GetInputDescription(), info->GetReportTitle());
    // The nothrow new gives null instead of throwing, so a failed allocation has to be caught
    // here.
    if (!ZOA_IsCreated(input)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportHost::AnalyzeReport: Cannot create report input object");
        ZOA_Destroy(input);
        return 0;
    }
    uint32_t id = ZOA_NO_ID;
    if (!InputList.AddItemToTail(input, &id)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportHost::AnalyzeReport: Cannot create report input object");
        // The list did not take the input, so it still belongs to this method.
        ZOA_Destroy(input);
        return 0;
    }
    // The name is what the next lookup by signature matches. On failure the input is not
    // destroyed, because the list already holds it.
    if (!InputList.SetItemName(id, info->GetInputSignature())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportHost::AnalyzeReport: Cannot set report input name");
        return 0;
    }
    // The id is known only after the append, and SerializeInputList relies on it for the child's
    // name.
    input->InputId = id;
    return input->AnalyzeReport(info);
}

int ZOA_DupReportHost::Serialize(ZOA_ConfigObj* object) {
    if (!object) return 0;
    object->AddField("HostId", HostId);
    object->AddField("HostName", HostName);
    object->AddField("DisplayName", DisplayName);
    object->AddField("Selected", static_cast<int32_t>(Selected));
    return SerializeInputList(object->AddConfigObj("InputList"));
}

int ZOA_DupReportHost::SerializeInputList(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportHost::SerializeInputList: input list config object is invalid");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupReportInput*>& item : InputList) {
        ZOA_DupReportInput* input = item.GetData();
        // An input with InputId 3 is stored under the name "3".
        ZOA_ConfigObj* child = object->AddConfigObj(std::to_string(input->InputId).c_str());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportHost::SerializeInputList: Cannot create report input config object");
            return 0;
        }
        if (!input->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportHost::SerializeInputList: Cannot serialize report input object");
            return 0;
        }
    }
    return 1;
}

int ZOA_DupReportHost::Deserialize(ZOA_ConfigObj* object) {
    // Runs before the null test, so even a null object leaves the list empty.
    ClearInputList();
    if (!object) return 0;
    object->GetField("HostId", &HostId);
    object->GetField("HostName", HostName, sizeof HostName);
    object->GetField("DisplayName", DisplayName, sizeof DisplayName);
    int32_t selected = Selected;
    if (object->GetField("Selected", &selected)) Selected = selected;
    ZOA_ConfigObj* inputs = nullptr;
    if (object->GetField("InputList", &inputs) && inputs) return DeserializeInputList(inputs);
    return 1;
}

int ZOA_DupReportHost::DeserializeInputList(ZOA_ConfigObj* object) {
    if (!object) return 0;
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        // Plain fields are passed over; the cast to ZOA_ConfigObj below holds only for object
        // fields.
        if (!field->IsObject()) continue;
        // The empty texts are placeholders until Deserialize reads the stored ones.
        auto* input = new (std::nothrow) ZOA_DupReportInput("", "", "");
        if (!ZOA_IsCreated(input)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportHost::DeserializeInputList: cannot create report input object");
            ZOA_Destroy(input);
            return 0;
        }
        if (!input->Deserialize(static_cast<ZOA_ConfigObj*>(field))) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportHost::DeserializeInputList: Cannot deserialize report input object");
            ZOA_Destroy(input);
            // Inputs read before the failing one stay in the list.
            return 0;
        }
        // Lookups by signature need the name, which the stored form keeps in the input itself.
        if (!InputList.AddItemToTail(input, input->InputSignature[0] ? input->InputSignature : nullptr,
                                     input->InputId)) {
            ZOA_Destroy(input);
            return 0;
        }
    }
    return 1;
}
