// Answers the modal windows a flow opens: each window once, by the first handler whose type it
// has, for as long as the script lives. Windows no handler takes (progress windows that close by
// themselves) are left alone.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace norv::test {

class ModalScript {
public:
    ModalScript() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    // Runs action on every modal window of type T and records name in Seen.
    template <class T> void On(const char* name, std::function<void(T*)> action) {
        m_handlers.push_back({name, [](QWidget* window) { return dynamic_cast<T*>(window) != nullptr; },
                              [action](QWidget* window) { action(dynamic_cast<T*>(window)); }});
    }

    // The names of the windows answered, in order.
    const QStringList& Seen() const { return m_seen; }

private:
    struct Handler {
        const char* name;
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> action;
    };

    void Poll() {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->property("norvScripted").toBool()) return;
        for (const Handler& handler : m_handlers) {
            if (!handler.matches(window)) continue;
            // Marked first: the action may run a nested event loop.
            window->setProperty("norvScripted", true);
            m_seen << handler.name;
            handler.action(window);
            return;
        }
    }

    QTimer m_timer;
    std::vector<Handler> m_handlers;
    QStringList m_seen;
};

} // namespace norv::test
