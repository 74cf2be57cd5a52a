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

    // 1 (the default): GetFileIcon gives each file type its own icon; 0: every file the plain
    // file icon, which long lists draw faster.
    int GetFileSpecificIcons() const { return m_fileSpecificIcons; }
    void SetFileSpecificIcons(int value) { m_fileSpecificIcons = value ? 1 : 0; }

private:
    ZUM_Config* m_config;
    int m_fileSpecificIcons = 1;
    QHash<QString, QIcon> m_cache;
};
