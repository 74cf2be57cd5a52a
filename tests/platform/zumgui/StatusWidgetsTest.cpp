// The status light and the extended status line draw what their state says: a picture per status
// code or kind, a turning ring while active, and the text the caller gave.
#include "support/GuiTestApp.h"
#include "zumgui/resources/ZOA_PixmapFactory.h"
#include "zumgui/widgets/ZOA_StatusIcon.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Compares rendered widgets pixel by pixel, so a test can say that two states look alike or
// different without knowing what is drawn. Each test puts a widget or the icon factory in a known
// state, keeps a picture as a baseline and compares later pictures with it. Images of different
// sizes are never equal, so a widget's size must stay fixed between the pictures compared. Tests
// of moving rings also need the widget shown and the event loop running.
QImage Picture(QWidget& widget) {
    return widget.grab().toImage();
}

TEST(StatusIconTest, EachStatusHasItsOwnPictureAndUnknownCodesLookIdle) {
    ZOA_StatusIcon icon(nullptr, 18, 2);
    EXPECT_EQ(icon.size(), QSize(18, 18));
    EXPECT_EQ(icon.GetStatus(), 3u);
    EXPECT_EQ(icon.IsActive(), 0);
    std::vector<QImage> pictures;
    // The order matters below: index 1 holds code 3, the status a new icon reports, and serves as
    // the idle picture.
    for (uint32_t code : {1u, 3u, 4u, 5u}) {
        icon.SetStatus(code);
        pictures.push_back(Picture(icon));
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
    icon.SetStatus(77);
    EXPECT_EQ(Picture(icon), pictures[1]);
}

TEST(StatusIconTest, ActiveRingTurnsAndStopsWithTheStatusPictureBack) {
    ZOA_StatusIcon icon(nullptr, 18, 2);
    icon.SetStatus(1);
    // Taken before the ring starts, as the picture that has to come back once it stops.
    const QImage still = Picture(icon);
    icon.show();
    icon.SetActive(1);
    const QImage first = Picture(icon);
    EXPECT_NE(first, still);
    // qWaitFor() runs the event loop, which timers need, and grabs again until a picture differs
    // from the first or its default five seconds are over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Picture(icon) != first; }));
    icon.SetActive(0);
    EXPECT_EQ(Picture(icon), still);
}

TEST(StatusLabelExTest, KindTextBoldAndActiveShowInThePicture) {
    ZOA_StatusLabelEx label(nullptr);
    label.setFixedSize(220, 23);
    label.m_margin = 11;
    std::vector<QImage> kinds;
    for (uint32_t kind : {0u, 3u, 4u}) {
        label.SetStatusString(kind, "File Categories");
        kinds.push_back(Picture(label));
    }
    EXPECT_NE(kinds[0], kinds[1]);
    EXPECT_NE(kinds[1], kinds[2]);
    EXPECT_EQ(label.GetStatusKind(), 4u);
    EXPECT_EQ(label.GetStatusText(), "File Categories");

    label.SetBoldFont(1);
    EXPECT_NE(Picture(label), kinds[2]);
    // The label still holds kind 4 and the same text, so switching bold off must restore exactly
    // the last picture of the loop.
    label.SetBoldFont(0);
    EXPECT_EQ(Picture(label), kinds[2]);

    label.SetStatusString(4, "Search in Progress ...");
    const QImage idle = Picture(label);
    label.m_active = 1;
    label.update();
    const QImage active = Picture(label);
    EXPECT_NE(active, idle);
    // Shown, the ring turns by itself.
    label.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Picture(label) != active; }));
    // No update() is needed before this comparison, because grab() renders the label afresh.
    label.m_active = 0;
    EXPECT_EQ(Picture(label), idle);
}

TEST(StatusLabelTest, BoldFontIsASwitch) {
    ZOA_StatusLabel label(nullptr);
    label.setFixedSize(300, 48);
    label.SetStatusString(3, "File Filter is Active");
    // Grabbed before any SetBoldFont() call: this label starts bold, whereas ZOA_StatusLabelEx
    // above starts with the normal font.
    const QImage bold = Picture(label);
    label.SetBoldFont(0);
    EXPECT_NE(Picture(label), bold);
    label.SetBoldFont(1);
    EXPECT_EQ(Picture(label), bold);
}

// Kind 4 is the windows' busy state ("Search in Progress ..."): it looks busy, as kind 2 does,
// not like a warning.
TEST(StatusLabelTest, BusyKindLooksBusyInBothLabels) {
    ZOA_StatusLabelEx ex(nullptr);
    ex.setFixedSize(220, 23);
    ZOA_StatusLabel plain(nullptr);
    plain.setFixedSize(300, 48);
    std::vector<QImage> ex24, plain24;
    for (uint32_t kind : {2u, 4u}) {
        // Both kinds get the same text on the same widget, so only the kind could make a
        // difference.
        ex.SetStatusString(kind, "Search in Progress ...");
        ex24.push_back(Picture(ex));
        plain.SetStatusString(kind, "Search in Progress ...");
        plain24.push_back(Picture(plain));
    }
    EXPECT_EQ(ex24[0], ex24[1]);
    EXPECT_EQ(plain24[0], plain24[1]);
}

// Without a desktop icon theme the drawn icons still tell the kinds of files apart.
TEST(PixmapFactoryTest, FileKindsHaveIconsOfTheirOwn) {
    ZOA_PixmapFactory factory(nullptr);
    // The generic file icon is the baseline: a kind of file without an icon of its own would come
    // out equal to it.
    const QImage plain = factory.GetImage("file_16px.png").pixmap(16, 16).toImage();
    const char* const names[] = {"a.jpg", "b.mp4", "c.mp3", "d.pdf", "e.zip", "f.txt", "g.xlsx"};
    std::vector<QImage> icons;
    for (const char* name : names) {
        icons.push_back(factory.GetFileIcon(name).pixmap(16, 16).toImage());
        EXPECT_FALSE(icons.back().isNull()) << name;
        EXPECT_NE(icons.back(), plain) << name;
    }
    for (size_t a = 0; a < icons.size(); ++a)
        for (size_t b = a + 1; b < icons.size(); ++b)
            EXPECT_NE(icons[a], icons[b]) << names[a] << " " << names[b];
    // Only the extension decides, in either case: IMG_2.JPG must give the icon of a.jpg, which is
    // icons[0].
    EXPECT_EQ(factory.GetFileIcon("IMG_2.JPG").pixmap(16, 16).toImage(), icons[0]);
}

TEST(PixmapFactoryTest, FileSpecificIconsCanBeTurnedOff) {
    ZOA_PixmapFactory factory(nullptr);
    EXPECT_EQ(factory.GetFileSpecificIcons(), 1);
    const QImage plain = factory.GetImage("file_16px.png").pixmap(16, 16).toImage();
    factory.SetFileSpecificIcons(0);
    // The name without an extension checks that the plain icon also covers files whose kind cannot
    // be told.
    for (const char* name : {"report.pdf", "song.mp3", "noextension"})
        EXPECT_EQ(factory.GetFileIcon(name).pixmap(16, 16).toImage(), plain) << name;
}

} // namespace
