// Plays the notification sounds of the main window through Qt Multimedia. Silent where the build
// has no Qt Multimedia, the machine no audio output, or the sound file cannot be found.
#pragma once

#include <QObject>

#include <memory>

namespace norv {

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    // A file path, or a name of the freedesktop sound theme ("complete", "dialog-error", ...).
    // 1 when it started playing.
    int Play(const char* fileOrName);
    // The file a sound name or path stands for; empty when none is found.
    static QString Resolve(const char* fileOrName);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace norv
