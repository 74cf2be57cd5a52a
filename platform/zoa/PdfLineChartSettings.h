// Settings that the PDF line chart keeps beside its drawing: the suffix of the value-axis labels
// (" Files", " MB"). ZOA_PdfLineChart takes them as a base.
#pragma once

#include "ZOA_Text.h"
#include "ZOA_Types.h"

namespace norv {

class PdfLineChartSettings {
public:
    const char* GetYLabelsSuffix() const { return m_yLabelsSuffix; }
    // Cut to 259 bytes and terminated.
    void SetYLabelsSuffix(const char* suffix) { CopyText(m_yLabelsSuffix, sizeof m_yLabelsSuffix, suffix); }

private:
    char m_yLabelsSuffix[ZOA_MAX_NAME] = {};
};

} // namespace norv
