// Settings that the PDF pie chart keeps beside its drawing: the label of the value column.
// ZOA_PdfPieChart takes them as a base, so its callers use these accessors directly.
#pragma once

#include "ZOA_Text.h"
#include "ZOA_Types.h"

namespace norv {

class PdfPieChartSettings {
public:
    const char* GetValueLabel() const { return m_valueLabel; }
    // Cut to 259 bytes and terminated.
    void SetValueLabel(const char* label) { CopyText(m_valueLabel, sizeof m_valueLabel, label); }

private:
    char m_valueLabel[ZOA_MAX_NAME] = {};
};

} // namespace norv
