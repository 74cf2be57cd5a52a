// A monitor's reading: a title line, a large value whose colours follow a value style, and a
// statistics line (ZOA_DataLabelStats).
//
// Value styles: 0 plain, 1 good, 2 busy, 3 rising, 4 warning, 5 critical, 6 information,
// 7 no data, 8 falling; any other reads as plain.
#pragma once

#include <QFrame>

#include <cstdint>

class QLabel;
class ZOA_DataLabelStats;

class ZOA_DataLabel : public QFrame {
public:
    // valueScale: the value's font size as a multiple of the normal font (at least 1);
    // showStats: 1 shows the statistics line; styleMask: bit n set lets style n colour the value
    // (the others draw plain).
    ZOA_DataLabel(QWidget* parent, const char* title, uint32_t valueScale, uint32_t showStats,
                  uint32_t styleMask);

    // Formats the value (UTF-8) and shows it in the style. 1.
    int SetValueString(uint32_t style, const char* format, ...) __attribute__((format(printf, 3, 4)));

    uint32_t GetValueStyle() const { return m_style; }
    QLabel* GetTitleLabel() const { return m_title; }
    QLabel* GetValueLabel() const { return m_value; }
    ZOA_DataLabelStats* GetStatsLabel() const { return m_stats; }

private:
    QLabel* m_title;
    QLabel* m_value;
    ZOA_DataLabelStats* m_stats;
    uint32_t m_styleMask;
    uint32_t m_style = 0;
};
