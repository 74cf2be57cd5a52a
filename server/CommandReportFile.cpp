/*
 * Settles the path under which a command's run writes its report file. The name rules are applied
 * to a stored form by CheckCommandForm and once more by PlaceCommandReport, just before the name
 * is joined to the directory. Each failing check fills why and returns 0. A command is meant to be
 * placed once: after that it holds a path with a '/', which the name check refuses.
 */
#include "server/CommandReportFile.h"

#include "engine/DupSearchFinish.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupCommand.h"
#include "zoa/config/ZOA_ConfigObj.h"

#include <cstring>

namespace norv {

int CheckReportFileName(const char* name, std::string* why) {
    const size_t length = std::strlen(name);
    if (length > kMaxReportFileName) {
        *why = "the report file name is longer than " + std::to_string(kMaxReportFileName) + " bytes";
        return 0;
    }
    // A leading dot also keeps "." and ".." out, and our own hidden temporary files.
    if (name[0] == '.' || std::strchr(name, '/')) {
        *why = "the report file name must be a plain name, without '/' or a leading '.'";
        return 0;
    }
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // count as below 0x20 and get the name refused.
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) {
            *why = "the report file name holds a control character";
            return 0;
        }
    return 1;
}

int CheckCommandForm(ZOA_ConfigObj* form, std::string* why) {
    // Walks the whole list instead of looking the field up once, so a repeated "SaveReportFile" is
    // checked each time it occurs.
    for (const ZOA_Field* f = form->GetHead(); f; f = f->GetNext()) {
        if (f->IsObject() || std::strcmp(f->GetName(), "SaveReportFile") != 0) continue;
        // A NUL inside the value would hide what follows it from the check.
        const std::string value = f->GetValue() ? std::string(f->GetValue(), f->GetValueLength()) : "";
        if (value.find('\0') != std::string::npos) {
            *why = "the report file name holds a control character";
            return 0;
        }
        if (!CheckReportFileName(value.c_str(), why)) return 0;
    }
    return 1;
}

int PlaceCommandReport(ZOA_DupCommand* command, const std::string& dir, ZOA_ConfigObj* params,
                       std::string* why) {
    if (!command->GetSaveReport() || command->GetSaveReportFormat() == ZOA_REPORT_FORMAT_SQL) return 1;
    if (!CheckReportFileName(command->GetSaveReportFile(), why)) return 0;
    // A trailing '/' names the directory: the product's dated name goes into it.
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    // With dir "/srv/rep" or "/srv/rep/" the name "a" gives "/srv/rep/a"; an empty dir leaves the
    // bare name.
    const std::string path = base + command->GetSaveReportFile();
    command->SetSaveReportFile(path.c_str());
    // Reading the path back shows whether the command kept all of it; a shortened path would name
    // another file.
    if (std::strcmp(command->GetSaveReportFile(), path.c_str()) != 0) {
        *why = "the report file's path is too long";
        return 0;
    }
    params->DeleteField(kReportNoReplace);
    if (!params->AddField(kReportNoReplace, 1u)) {
        *why = "out of memory";
        return 0;
    }
    return 1;
}

} // namespace norv
