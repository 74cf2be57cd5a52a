/*
 * Wraps images from the Qt resources as QIcon and picks a file's icon by extension from the
 * desktop theme, falling back to a drawn image; icons found this way go into a hash that later
 * calls read first.
 */
#include "zumgui/ZOA_PixmapFactory.h"

#include <QMimeDatabase>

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
    if (!m_fileSpecificIcons) return GetImage("file_16px.png");
    const QString name = QString::fromUtf8(fileName ? fileName : "");
    const int dot = name.lastIndexOf('.');
    // A dot at index 0 starts a hidden name, not an extension: ".profile" gets the empty key,
    // "a.TXT" gets "txt".
    const QString ext = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    auto found = m_cache.constFind(ext);
    if (found != m_cache.constEnd()) return *found;
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) icon = GetImage("file_16px.png");
    m_cache.insert(ext, icon);
    return icon;
}
