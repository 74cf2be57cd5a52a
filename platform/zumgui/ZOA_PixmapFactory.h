// Icons of the GUI: the drawn images by resource name, and a file's icon by its extension,
// taken from the desktop's icon theme when it has one, with our drawn fallback.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <QHash>
#include <QIcon>

class ZUM_Config;

class ZOA_PixmapFactory : public ZOA_Object {
public:
    explicit ZOA_PixmapFactory(ZUM_Config* config);

    // ":/images/<name>" (name such as "folder_16px.png").
    QIcon GetImage(const char* name);
    // The icon of a file name (by its extension), cached per extension.
    QIcon GetFileIcon(const char* fileName);
    QIcon GetFolderIcon();

private:
    ZUM_Config* m_config;
    QHash<QString, QIcon> m_cache;
};
