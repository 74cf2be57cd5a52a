// A line chart of a PDF document: a title, a plot of one series with its value axis on the left,
// labels along the bottom, and a legend box of label-text lines on the right.
//
//   ZOA_PdfLineChart chart(document, "Duplicate Files History", 100);
//   chart.SetLegendWidth(140);
//   chart.SetMinValue(0); chart.SetMaxValue(15); chart.SetYLabelsSuffix(" MB");
//   chart.AddLegendField("Minimum:", "3 MB");
//   chart.AddValue(3.0, "2024-05-01 10:00");
//   chart.Close();                        // the chart now takes its place in the document
//
// widthPercent is the chart's width as a share of the page's content width (0 or above 100:
// all of it, at least 20). The value axis runs from the minimum to the maximum value set; without
// them it spans the values (and 0 when none is below it); a maximum not above the minimum is
// raised to minimum + 1. Points outside the axis are clipped at the plot's edge. The axis has five
// steps labelled with the suffix appended ("12 MB"). Bottom labels are thinned out so they never
// overlap; with up to 60 points each point also gets a dot. The legend box is left out when the
// legend width is 0 or there are no legend fields; the legend never takes more than 40 % of the
// chart. A chart without points shows its axes and "No data".
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/documents/ZOA_PdfChartValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ZOA_PdfDocument;
namespace norv {
class PdfLineBlock;
}

class ZOA_PdfLineChart : public ZOA_Object {
public:
    static constexpr size_t TextCapacity = 260;

    // Valid when document is not null; the document must outlive the chart's Close.
    ZOA_PdfLineChart(ZOA_PdfDocument* document, const char* title, uint32_t widthPercent);
    ~ZOA_PdfLineChart() override;

    void SetLegendWidth(uint32_t width) { m_legendWidth = width; }
    uint32_t GetLegendWidth() const { return m_legendWidth; }
    // Limits of the value axis; values that are not finite are ignored.
    void SetMinValue(double value);
    void SetMaxValue(double value);
    double GetMinValue() const { return m_minValue; }
    double GetMaxValue() const { return m_maxValue; }
    void SetYLabelsSuffix(const char* text);
    const char* GetYLabelsSuffix() const { return m_yLabelsSuffix; }

    int AddLegendField(const char* label, const char* text);
    // A point; 0 for a value that is not finite.
    int AddValue(double value, const char* label);
    // Hands the chart to the document; 0 on a second Close.
    int Close();

    uint32_t GetValueCount() const { return m_valueCount; }

private:
    ZOA_PdfDocument* m_document = nullptr;
    std::unique_ptr<norv::PdfLineBlock> m_block;
    uint32_t m_legendWidth = 120;
    double m_minValue = 0, m_maxValue = 0;
    bool m_minSet = false, m_maxSet = false;
    char m_yLabelsSuffix[TextCapacity] = {};
    uint32_t m_valueCount = 0;
};
