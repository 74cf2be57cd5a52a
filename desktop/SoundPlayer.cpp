/*
 * Turns a sound name or path into an existing file and starts playing it without waiting for the
 * end. Play asks Resolve first and creates the Qt objects only when there is something to play.
 */
#include "desktop/SoundPlayer.h"

#include <QFileInfo>
#include <QUrl>

#ifdef NORV_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#endif

namespace norv {

struct SoundPlayer::Impl {
#ifdef NORV_HAVE_MULTIMEDIA
    QMediaPlayer player;
    QAudioOutput output;
#endif
};

SoundPlayer::SoundPlayer() = default;
// Defined here because the unique_ptr can delete Impl only where its type is complete.
SoundPlayer::~SoundPlayer() = default;

QString SoundPlayer::Resolve(const char* fileOrName) {
    if (!fileOrName || !fileOrName[0]) return {};
    const QString text = QString::fromUtf8(fileOrName);
    if (text.startsWith('/')) return QFileInfo(text).isFile() ? text : QString();
    for (const char* dir : {"/usr/share/sounds/freedesktop/stereo/", "/usr/share/sounds/"})
        for (const char* ext : {"", ".oga", ".ogg", ".wav"}) {
            // "complete" is tried as it stands, then as complete.oga and so on, in the theme's
            // directory first.
            const QString path = QString(dir) + text + ext;
            if (QFileInfo(path).isFile()) return path;
        }
    return {};
}

int SoundPlayer::Play(const char* fileOrName) {
#ifdef NORV_HAVE_MULTIMEDIA
    const QString file = Resolve(fileOrName);
    if (file.isEmpty() || QMediaDevices::audioOutputs().isEmpty()) return 0;
    // Kept for later calls, since playback goes on after Play has returned.
    if (!m_impl) {
        m_impl = std::make_unique<Impl>();
        m_impl->player.setAudioOutput(&m_impl->output);
    }
    m_impl->player.setSource(QUrl::fromLocalFile(file));
    m_impl->player.play();
    return 1;
#else
    (void)fileOrName;
    return 0;
#endif
}

} // namespace norv
