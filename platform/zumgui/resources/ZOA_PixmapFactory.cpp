/*
 * Gives icons by resource name and by file name. For a file, GetFileIcon uses the extension as
 * cache key; on a miss it finds the MIME type from the name, asks the desktop theme for an icon,
 * and otherwise takes a page drawn here in the colour and sign of the file's kind, or the plain
 * file image when the kind is unknown. Whatever it finds is cached for the next file with that
 * extension. Drawing uses QPixmap, so a GUI application object must exist first.
 */
#include "zumgui/resources/ZOA_PixmapFactory.h"

#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The kinds our drawn file icons tell apart, by the MIME type's generic icon name.
enum class FileKind { Other, Image, Video, Audio, Text, Pdf, Archive, Spreadsheet, Document, Program };

// The first match wins, so the order matters. PDF is told by its exact type name, because its
// generic icon name is that of an office document.
FileKind KindOf(const QMimeType& type) {
    if (type.name() == "application/pdf") return FileKind::Pdf;
    const QString generic = type.genericIconName();
    if (generic.startsWith("image")) return FileKind::Image;
    if (generic.startsWith("video")) return FileKind::Video;
    if (generic.startsWith("audio")) return FileKind::Audio;
    // Office files are ZIP archives too: their own kind comes first.
    if (generic == "x-office-spreadsheet") return FileKind::Spreadsheet;
    // Takes the rest of the office group; after the spreadsheet test, since "x-office-spreadsheet"
    // has this prefix too.
    if (generic.startsWith("x-office")) return FileKind::Document;
    // The inherits test also catches types built on ZIP whose generic icon name is not a package.
    if (generic.startsWith("package") || type.inherits("application/zip")) return FileKind::Archive;
    if (generic.startsWith("application-x-executable")) return FileKind::Program;
    if (generic.startsWith("text")) return FileKind::Text;
    return FileKind::Other;
}

QColor ColorOf(FileKind kind) {
    switch (kind) {
    case FileKind::Image:
        return QColor("#3b9c5a");
    case FileKind::Video:
        return QColor("#7a4fbf");
    case FileKind::Audio:
        return QColor("#d9822b");
    case FileKind::Text:
        return QColor("#5f7385");
    case FileKind::Pdf:
        return QColor("#c8372d");
    case FileKind::Archive:
        return QColor("#a67c2e");
    case FileKind::Spreadsheet:
        return QColor("#1f7a44");
    case FileKind::Document:
        return QColor("#2b5fb4");
    case FileKind::Program:
        return QColor("#444a52");
    // Other lands here, as would a new kind that has no case of its own.
    default:
        return QColor("#9aa4ad");
    }
}

// A page with a folded corner, a band in the kind's colour and the kind's sign on it, drawn on
// a grid of 16 units scaled to size.
QPixmap DrawFileKind(FileKind kind, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content; without the fill the area around the page would show it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates and pen widths are in grid units: at size 32 the factor is 2 and
    // the 1.0 pen is two pixels wide.
    p.scale(size / 16.0, size / 16.0);
    QPainterPath page;
    // The outline runs on half units so that its pen covers whole ones: centred on 2.5 it fills 2
    // to 3, a sharp pixel column at size 16.
    page.moveTo(2.5, 0.5);
    page.lineTo(10.5, 0.5);
    page.lineTo(14.5, 4.5);
    page.lineTo(14.5, 15.5);
    page.lineTo(2.5, 15.5);
    page.closeSubpath();
    p.setPen(QPen(QColor("#7d8790"), 1.0));
    p.setBrush(QColor("#fbfcfd"));
    p.drawPath(page);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(14.5, 4.5));
    const QColor color = ColorOf(kind);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Spans 3 to 14 across and 7 to 15 down, just inside the outline's pen.
    p.drawRect(QRectF(3, 7, 11, 8));
    p.setBrush(Qt::white);
    // The signs share this white pen and brush.
    p.setPen(QPen(Qt::white, 1.0));
    switch (kind) {
    case FileKind::Image:
        p.drawPolygon(QPolygonF(
            {QPointF(4, 14), QPointF(7.5, 9.5), QPointF(10, 12), QPointF(11.5, 10.5), QPointF(13, 14)}));
        break;
    case FileKind::Video:
        p.drawPolygon(QPolygonF({QPointF(6.5, 8.5), QPointF(11.5, 11), QPointF(6.5, 13.5)}));
        break;
    case FileKind::Audio:
        p.drawEllipse(QPointF(7.5, 12.5), 1.5, 1.2);
        p.drawLine(QPointF(9, 12.5), QPointF(9, 8.5));
        p.drawLine(QPointF(9, 8.5), QPointF(11.5, 9.5));
        break;
    case FileKind::Text:
    case FileKind::Document:
    case FileKind::Pdf:
        // Text and Document differ only in colour; in a PDF the last line, y = 13, ends at 9
        // instead of 12.
        for (double y : {9.0, 11.0, 13.0})
            p.drawLine(QPointF(5, y), QPointF(kind == FileKind::Pdf && y > 12 ? 9 : 12, y));
        break;
    case FileKind::Archive:
        for (double y : {8.5, 10.5, 12.5})
            p.drawRect(QRectF(7.5, y, 2, 1));
        break;
    case FileKind::Spreadsheet:
        // With the white brush left on, the table would be a solid block and its inner lines would
        // not show.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 8.5, 7, 5));
        p.drawLine(QPointF(8.5, 8.5), QPointF(8.5, 13.5));
        p.drawLine(QPointF(5, 11), QPointF(12, 11));
        break;
    case FileKind::Program:
        p.drawRect(QRectF(5, 9, 7, 1));
        p.drawRect(QRectF(5, 11.5, 4, 1));
        break;
    default:
        break;
    }
    return pixmap;
}

// Both sizes are drawn, so the large one is not a blurred enlargement of the small one.
QIcon DrawnFileIcon(FileKind kind) {
    QIcon icon;
    icon.addPixmap(DrawFileKind(kind, 16));
    icon.addPixmap(DrawFileKind(kind, 32));
    return icon;
}

} // namespace

ZOA_PixmapFactory::ZOA_PixmapFactory(ZUM_Config* config) : m_config(config) {
    m_valid = 1;
}

QIcon ZOA_PixmapFactory::GetImage(const char* name) {
    return QIcon(QStringLiteral(":/images/") + QString::fromUtf8(name ? name : ""));
}

QIcon ZOA_PixmapFactory::GetFolderIcon() {
    return QIcon::fromTheme("folder", GetImage("folder_16px.png"));
}

QIcon ZOA_PixmapFactory::GetFileIcon(const char* fileName) {
    // Tested before the cache, so switching the setting needs no clearing: the icons by type are
    // kept and used again when it is switched back.
    if (!m_fileSpecificIcons) return GetImage("file_16px.png");
    const QString name = QString::fromUtf8(fileName ? fileName : "");
    const int dot = name.lastIndexOf('.');
    // "photo.JPG" gives "jpg" and "a.tar.gz" gives "gz". A name without a dot, or with its only
    // dot in front as in ".profile", gives the empty key, which such names share.
    const QString ext = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    auto found = m_cache.constFind(ext);
    if (found != m_cache.constEnd()) return *found;
    // Shared by all factories, since loading the MIME data is costly.
    static const QMimeDatabase mimes;
    // Judged by name alone: the file is not opened and need not exist.
    const QMimeType type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // The exact type's icon comes first, then the generic one; both may be missing, which leaves a
    // null icon.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    // Without a desktop theme (or an icon in it) our own drawing still tells the kinds apart.
    if (icon.isNull()) {
        const FileKind kind = KindOf(type);
        icon = kind == FileKind::Other ? GetImage("file_16px.png") : DrawnFileIcon(kind);
    }
    m_cache.insert(ext, icon);
    return icon;
}
