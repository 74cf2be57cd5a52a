/*
 * Turns a report format number and optional names into a report file path, and date and time
 * records into text. The file name builder looks up the extension first, since a format without
 * one has no file, then chooses between a default name in a directory and the caller's own name.
 * Nothing is created on disk, and no state is kept between calls.
 */
#include "zum/config/ZUM_Format.h"

#include "zoa/core/ZOA_Types.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/config/ZUM_Config.h"

#include <string>
#include <sys/stat.h>

namespace {

// stat() follows symbolic links, so a link to a directory counts as one; a path that does not
// exist gives false and is then treated as a file name.
bool zumFormatIsDirectory(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

const char* ZUM_GetReportFileExt(uint32_t format) {
    switch (format) {
    case 0:
        return "html";
    case 1:
        return "txt";
    case 2:
        return "csv";
    case 3:
        return "kvr";
    case 5:
        return "xml";
    case 6:
        return "pdf";
    case 9:
        return "xlsx";
    default:
        return nullptr;
    }
}

int ZUM_IsReportCompressible(uint32_t format) {
    return format == 0 || format == 1 || format == 2 || format == 5 ? 1 : 0;
}

int ZUM_BuildReportFileName(uint32_t format, const char* familyName, const char* title, const char* fileName,
                            int* manage, char* buffer, uint32_t size) {
    if (manage) *manage = 0;
    if (!buffer || size == 0) return 0;
    // Emptied before the later failure exits, so a caller that gets 0 does not find old contents.
    buffer[0] = '\0';
    const char* ext = ZUM_GetReportFileExt(format);
    if (!ext) return 0;
    std::string path;
    const bool named = fileName && *fileName;
    if (!named || zumFormatIsDirectory(fileName)) {
        std::string dir;
        if (named) {
            dir = fileName;
        } else {
            char reports[ZOA_MAX_PATH];
            if (!ZOA_GetReportsDir(reports, sizeof reports)) return 0;
            dir = reports;
        }
        char stamp[ZOA_SHORT_TEXT];
        // The empty time delimiter keeps colons out of the file name.
        ZOA_GetDateTimeStringEx(stamp, sizeof stamp, "-", "");
        if (dir.empty() || dir.back() != '/') dir += '/';
        path = dir + (familyName ? familyName : "") + " " + (title ? title : "") + " " + stamp + "." + ext;
    } else {
        path = fileName;
        size_t slash = path.rfind('/');
        // A dot counts as an extension only after the last slash: with format 1, /tmp/a.b/report
        // becomes /tmp/a.b/report.txt, while /tmp/report.old stays as it is.
        size_t dot = path.rfind('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path = path + "." + ext;
    }
    // The terminator needs a byte too, so a size of 20 takes at most 19 characters. A longer path
    // is refused rather than cut, because a cut name would point to another file.
    if (path.size() >= size) return 0;
    norv::CopyText(buffer, size, path);
    if (manage) *manage = named ? 0 : 1;
    return 1;
}

int ZUM_BuildReportFileNameEx(uint32_t productType, uint32_t format, const char* fileName, char* buffer,
                              uint32_t size, int* manage) {
    return ZUM_BuildReportFileName(format, ZUM_GetFamilyNameEx(productType), "Duplicate Files", fileName,
                                   manage, buffer, size);
}

int ZUM_BuildDateString(const ZOA_DATE* date, uint32_t format, const char* delimiter, char* buffer,
                        uint32_t size) {
    if (!date || !buffer || size == 0) return 0;
    // The formatter's own result is not looked at; 1 says that the arguments were usable.
    ZOA_FormatDateString(date, format, delimiter, buffer, size);
    return 1;
}

int ZUM_BuildDateStringND(const ZOA_DATE* date, uint32_t format, const char* delimiter, char* buffer,
                          uint32_t size) {
    return ZUM_BuildDateString(date, format, delimiter, buffer, size);
}

int ZUM_BuildTimeString(const ZOA_TIME* time, char* buffer, uint32_t size) {
    if (!time || !buffer || size == 0) return 0;
    ZOA_FormatTimeString(time, buffer, size);
    return 1;
}

int ZUM_BuildDateTimeString(const ZOA_DATE* date, const ZOA_TIME* time, char* buffer, uint32_t size) {
    if (!date || !time || !buffer || size == 0) return 0;
    char day[ZOA_SHORT_TEXT], clock[ZOA_SHORT_TEXT];
    ZOA_FormatDateString(date, ZOA_DATE_FORMAT_YMD, "-", day, sizeof day);
    ZOA_FormatTimeString(time, clock, sizeof clock);
    norv::FormatText(buffer, size, "%s %s", day, clock);
    return 1;
}
