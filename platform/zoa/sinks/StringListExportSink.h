// An export into a list of lines in memory (an e-mail body); it never touches the file system.
#pragma once

#include "zoa/sinks/ZOA_ExportSink.h"

class ZOA_StringList;

namespace norv {

class StringListExportSink final : public ExportSink {
public:
    // The list is borrowed; lines are appended after those it holds.
    explicit StringListExportSink(ZOA_StringList* list) : m_list(list) {}

    bool WriteLine(const char* text) override;
    bool Finish() override { return !m_error; }

private:
    ZOA_StringList* m_list;
};

} // namespace norv
