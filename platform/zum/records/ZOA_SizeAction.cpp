/*
 * Turns the numeric codes of a rule into short names through constant tables, with one shared
 * lookup that handles values without a name.
 */
#include "zum/records/ZOA_SizeAction.h"

#include <iterator>

namespace {

// N comes from the array itself, so a longer table needs no change here. The null test catches
// gaps: action type 11 is within range but gives "INV", as does 19.
template <size_t N> const char* nameOf(const char* const (&names)[N], uint32_t value) {
    return value < N && names[value] ? names[value] : "INV";
}

// The position in a table is the code, so reordering entries changes the meaning of values.
const char* const kCondModes[] = {"EID", "EDU", "DIR"};
const char* const kCondTypes[] = {"GT", "LT", "EQ"};
const char* const kUnits[] = {"FILES", "MBYTES", "GBYTES", "TBYTES", "MSPACE", "GSPACE", "TSPACE", "PSPACE"};
// 11 has no name.
const char* const kActionTypes[] = {"EMAIL-HTML", "EMAIL-TEXT", "REPORT-HTML", "REPORT-TEXT", "REPORT-CSV",
                                    "CUSTOM-CMD", "USER-CMD",   "REPORT-XML",  "REPORT-KVR",  "REPORT-SQL",
                                    "REPORT-PDF", nullptr,      "REPORT-XLS",  "SEND-HTML",   "SEND-TEXT",
                                    "SEND-CSV",   "SEND-XML",   "SEND-PDF",    "SEND-XLS"};

} // namespace

const char* ZOA_SizeAction::CondModeName(uint32_t mode) {
    return nameOf(kCondModes, mode);
}

const char* ZOA_SizeAction::CondTypeName(uint32_t type) {
    return nameOf(kCondTypes, type);
}

const char* ZOA_SizeAction::UnitsName(uint32_t units) {
    return nameOf(kUnits, units);
}

const char* ZOA_SizeAction::ActionTypeName(uint32_t type) {
    return nameOf(kActionTypes, type);
}
