/*
 * A centred, muted text line at nine tenths of the normal font size, filled by a printf-style call
 * that cuts its output at 1023 bytes.
 */
#include "zumgui/widgets/ZOA_DataLabelStats.h"

#include <cstdarg>
#include <cstdio>

ZOA_DataLabelStats::ZOA_DataLabelStats(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setStyleSheet("color: #505860;");
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    setFont(small);
}

int ZOA_DataLabelStats::SetStatsString(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    const int used = format ? std::vsnprintf(text, sizeof text, format, args) : 0;
    va_end(args);
    // A negative result means that formatting failed; the line is then blank.
    if (used < 0) text[0] = '\0';
    setText(QString::fromUtf8(text));
    return 1;
}
