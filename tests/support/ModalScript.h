// Answers the modal windows a flow opens: each window each time it is shown, by the first handler
// whose type (and title or object name, when given) it has, for as long as the script lives.
// Handlers that find no window are no failure: a script may answer windows a flow opens only
// sometimes.
#pragma once

#include "support/GuiTestApp.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <source_location>
#include <vector>

namespace norv::test {

class ModalScript {
public:
    ModalScript() = default;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;
    ~ModalScript() {
        for (const QPointer<QTimer>& handle : m_handles)
            delete handle.data();
    }

    // Runs action on every modal window of type T (titled or named windowName, when given) and
    // records name in Seen.
    template <class T>
    void On(const char* name, std::function<void(T*)> action, const QString& windowName = {},
            std::source_location where = std::source_location::current()) {
        detail::ModalAnswer answer = detail::MakeAnswer<T>(
            windowName, {},
            [this, name, action](T* window) {
                m_seen << name;
                action(window);
            },
            where);
        answer.standing = true;
        m_handles.push_back(detail::AddModalAnswer(std::move(answer)));
    }

    // The names of the windows answered, in order.
    const QStringList& Seen() const { return m_seen; }

private:
    std::vector<QPointer<QTimer>> m_handles;
    QStringList m_seen;
};

} // namespace norv::test
