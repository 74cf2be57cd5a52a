/*
 * Maps a numeric classification mode to the label shown for it, through one switch without any
 * state. The numbering has gaps: 101, 113, 114, 120 and 127 to 132 have no case and yield
 * "Category", as does 0, the mode a new classifier starts with. The returned pointers are string
 * literals, so they stay valid for the whole run and must not be freed.
 */
#include "zum/classify/ZOA_SearchClassifier.h"

const char* ZOA_SearchClassifier::Description(uint32_t mode) {
    switch (mode) {
    case 100:
        return "File Extension";
    case 102:
        return "File Size";
    case 103:
        return "User";
    case 104:
        return "Creation Time";
    case 105:
        return "Modification Time";
    case 106:
        return "Last Access Time";
    case 107:
        return "Creation Date";
    case 108:
        return "Modification Date";
    case 109:
        return "Last Access Date";
    case 110:
        return "Creation Days";
    case 111:
        return "Modification Days";
    case 112:
        return "Last Access Days";
    case 115:
        return "File Attribute";
    case 116:
        return "Directory";
    case 117:
        return "Creation Year";
    case 118:
        return "Modification Year";
    case 119:
        return "Last Access Year";
    case 121:
        return "Creation Hour";
    case 122:
        return "Modification Hour";
    case 123:
        return "Last Access Hour";
    case 124:
        return "User Group";
    case 125:
        return "User Domain";
    case 126:
        return "Group Domain";
    case 133:
        return "Host";
    case 134:
        return "Share";
    default:
        return "Category";
    }
}
