// A pie chart of a PDF document: a title, the pie on the left and its legend on the right.
//
//   ZOA_PdfPieChart chart(document, "Duplicate Disk Space Per Host", 3, 0, 0);
//   chart.AddValue("alpha", 1048576.0, 0.0);
//   chart.Close();                        // the chart now takes its place in the document
//
// Measure: 3 values are bytes (legend "1.50 MB"), 1 values are counts ("1,234"), any other a plain
// number with two decimals. startAngle is where the first slice begins, in degrees clockwise from
// twelve o'clock; sizePercent scales the pie's default diameter of 200 pt (0 or 100: default,
// kept between 60 pt and what the page allows). The third AddValue argument pulls the slice out of
// the pie by that share of the radius (0 none, at most 0.25).
//
// Every value above 0 is a slice, in the order added; a value of 0 is accepted and never drawn
// (no empty slice, no legend line). A negative or non-finite value is refused (0). A chart without
// slices still closes: it shows its title and an empty circle reading "No data".
//
// The legend lists the slices in order with their value and share, up to GetMaxLegendItems lines
// (default 20, and never more than fit on a page); the slices past that keep their own place in
// the pie, drawn in greys, and one last legend line sums them up ("N more" with their total and
// share). A line with the total ends the legend. SetValueLabel puts a heading over the value
// column.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/documents/ZOA_PdfChartValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ZOA_PdfDocument;
namespace norv {
class PdfPieBlock;
}

inline constexpr uint32_t ZOA_PDF_MEASURE_COUNT = 1;
inline constexpr uint32_t ZOA_PDF_MEASURE_BYTES = 3;

class ZOA_PdfPieChart : public ZOA_Object {
public:
    static constexpr size_t TextCapacity = 260;

    // Valid when document is not null; the document must outlive the chart's Close.
    ZOA_PdfPieChart(ZOA_PdfDocument* document, const char* title, uint32_t measure, int startAngle,
                    int sizePercent);
    ~ZOA_PdfPieChart() override;

    int AddValue(const char* label, double value, double explode);
    // Hands the chart to the document; 0 on a second Close.
    int Close();

    uint32_t GetMaxLegendItems() const { return m_maxLegendItems; }
    void SetMaxLegendItems(uint32_t count) { m_maxLegendItems = count; }
    const char* GetValueLabel() const { return m_valueLabel; }
    void SetValueLabel(const char* text);
    // Slices added so far (values of 0 are not slices).
    uint32_t GetValueCount() const { return m_valueCount; }

private:
    ZOA_PdfDocument* m_document = nullptr;
    std::unique_ptr<norv::PdfPieBlock> m_block;
    uint32_t m_maxLegendItems = 20;
    char m_valueLabel[TextCapacity] = {};
    uint32_t m_valueCount = 0;
};
