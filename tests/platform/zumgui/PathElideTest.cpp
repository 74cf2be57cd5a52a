// A path cut to fit a column keeps its file name whole and loses the middle of its directories.
#include "support/GuiTestApp.h"
#include "zumgui/widgets/PathElideDelegate.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(PathElideTest, TheFileNameStaysWholeWhereverItFits) {
    const QFontMetrics metrics(QApplication::font());
    const QString name = "holiday-2022-the-whole-family.mp4";
    QString path = "/home/anna";
    for (int level = 0; level < 40; ++level)
        path += QString("/level-%1-photos-from-the-archive").arg(level);
    path += "/" + name;
    const int nameWidth = metrics.horizontalAdvance("/" + name);
    struct Case {
        int width;
        bool wholeName;
    };
    for (const Case& c :
         {Case{metrics.horizontalAdvance(path), true}, Case{nameWidth + 120, true},
          Case{nameWidth + metrics.horizontalAdvance("/…"), true}, Case{nameWidth / 2, false}}) {
        const QString shown = norv::ElidePath(path, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
        if (c.wholeName) {
            EXPECT_TRUE(shown.endsWith("/" + name)) << shown.toStdString();
            EXPECT_TRUE(c.width >= metrics.horizontalAdvance(path) ? shown == path : shown.contains("…"));
        } else {
            // Narrower than the name: the name keeps its start and its extension.
            EXPECT_TRUE(shown.startsWith("hol") && shown.endsWith(".mp4")) << shown.toStdString();
        }
    }
    EXPECT_EQ(norv::ElidePath("report.pdf", metrics, 4),
              metrics.elidedText("report.pdf", Qt::ElideMiddle, 4));
}

} // namespace
