// Report file names and the date and time texts of the application platform.
//
// Report file names (ZUM_BuildReportFileName):
//   - no name given: "<reports dir>/<family> <title> <YYYY-MM-DD hhmmss>.<ext>" in the user's
//     report directory (ZOA_GetReportsDir), and the manage flag is 1: such files are the
//     product's own, which report management may trim;
//   - the name of an existing directory: the same default file name in that directory;
//   - any other name: used as given, with ".<ext>" added when its last component has no
//     extension.
// The manage flag is 0 except in the first case. Extensions by report format: 0 "html", 1 "txt",
// 2 "csv", 3 "kvr", 5 "xml", 6 "pdf", 9 "xlsx"; format 4 (database) and unknown formats have no file.
#pragma once

#include "zoa/text/ZOA_Time.h"

#include <cstdint>

// Extension of a report format without the dot; null for a format without a file.
const char* ZUM_GetReportFileExt(uint32_t format);
// Nonzero for formats that may be written as a ZIP archive (HTML, text, CSV and XML).
int ZUM_IsReportCompressible(uint32_t format);

// Builds the path of a report file (see above) into buffer[size]; manage may be null. 0 (buffer
// "", manage 0) for a format without a file, when the report directory cannot be had, or when the
// path does not fit.
int ZUM_BuildReportFileName(uint32_t format, const char* familyName, const char* title, const char* fileName,
                            int* manage, char* buffer, uint32_t size);
// The same with the product's family name and the title "Duplicate Files".
int ZUM_BuildReportFileNameEx(uint32_t productType, uint32_t format, const char* fileName, char* buffer,
                              uint32_t size, int* manage);

// Date and time texts (formats and delimiters of ZOA_FormatDateString and ZOA_FormatTimeString);
// each fills buffer[size] and returns 1, or 0 for a null record or buffer.
// ZUM_BuildDateString is the text shown to users, ZUM_BuildDateStringND the stored one; both are
// plain dates without a weekday name, so today they give the same text.
int ZUM_BuildDateString(const ZOA_DATE* date, uint32_t format, const char* delimiter, char* buffer,
                        uint32_t size);
int ZUM_BuildDateStringND(const ZOA_DATE* date, uint32_t format, const char* delimiter, char* buffer,
                          uint32_t size);
// "hh:mm:ss".
int ZUM_BuildTimeString(const ZOA_TIME* time, char* buffer, uint32_t size);
// "YYYY-MM-DD hh:mm:ss".
int ZUM_BuildDateTimeString(const ZOA_DATE* date, const ZOA_TIME* time, char* buffer, uint32_t size);
