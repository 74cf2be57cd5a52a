// The small statistics line under a data label's value ("Total: ... - Used: ...").
#pragma once

#include <QLabel>

class ZOA_DataLabelStats : public QLabel {
public:
    explicit ZOA_DataLabelStats(QWidget* parent);

    // Formats the line (UTF-8). Outside text belongs in the arguments, never in format. 1.
    int SetStatsString(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
