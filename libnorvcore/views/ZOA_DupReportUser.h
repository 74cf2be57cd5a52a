// One file owner across a report view: its duplicate totals over the view's reports and the part
// of them in the selected hosts, inputs and labels. The view fills every field.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

class ZOA_ConfigObj;

class ZOA_DupReportUser : public ZOA_Object {
public:
    explicit ZOA_DupReportUser(const char* userName) {
        norv::CopyText(UserName, userName ? userName : "");
        norv::CopyText(DisplayName, userName ? userName : "");
        m_valid = 1;
    }

    // "UserId", "UserName", "DisplayName", "Selected", "TotalFiles", "TotalSpace",
    // "SelectedFiles", "SelectedSpace"; a missing key leaves its field. Both 1.
    int Serialize(ZOA_ConfigObj* object) const;
    int Deserialize(ZOA_ConfigObj* object);

    uint32_t UserId = 0;
    char UserName[ZOA_MAX_NAME] = {};
    char DisplayName[ZOA_MAX_NAME] = {};
    int Selected = 1;
    uint32_t TotalFiles = 0;
    uint64_t TotalSpace = 0;
    uint32_t SelectedFiles = 0;
    uint64_t SelectedSpace = 0;
};
