/*
 * Stores a file owner's identity, selection flag and duplicate totals in a configuration object
 * and reads them back under the same key names, so the two methods have to change together. A null
 * object does nothing and still gives 1.
 */
#include "views/ZOA_DupReportUser.h"

#include "zoa/config/ZOA_ConfigObj.h"

int ZOA_DupReportUser::Serialize(ZOA_ConfigObj* object) const {
    if (!object) return 1;
    object->AddField("UserId", UserId);
    object->AddField("UserName", UserName);
    object->AddField("DisplayName", DisplayName);
    object->AddField("Selected", static_cast<int32_t>(Selected));
    object->AddField("TotalFiles", TotalFiles);
    object->AddField("TotalSpace", TotalSpace);
    object->AddField("SelectedFiles", SelectedFiles);
    object->AddField("SelectedSpace", SelectedSpace);
    return 1;
}

int ZOA_DupReportUser::Deserialize(ZOA_ConfigObj* object) {
    if (!object) return 1;
    object->GetField("UserId", &UserId);
    object->GetField("UserName", UserName, sizeof UserName);
    object->GetField("DisplayName", DisplayName, sizeof DisplayName);
    // Read through a local of the same int32_t type that Serialize stores; Selected is assigned
    // only when the key is found.
    int32_t selected = Selected;
    if (object->GetField("Selected", &selected)) Selected = selected;
    object->GetField("TotalFiles", &TotalFiles);
    object->GetField("TotalSpace", &TotalSpace);
    object->GetField("SelectedFiles", &SelectedFiles);
    object->GetField("SelectedSpace", &SelectedSpace);
    return 1;
}
