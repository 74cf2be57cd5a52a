// The QApplication of every GUI test program (offscreen unless the environment names a platform),
// and a recorder of the message boxes the widgets show.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace norv::test {

// Records every message box as "Title: text" and answers it with answer (a QMessageBox button).
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = 0x00000400 /* Ok */);
    ~MessageRecorder();
    void SetAnswer(int answer) { m_answer = answer; }
    const QStringList& Messages() const { return m_messages; }

private:
    QStringList m_messages;
    int m_answer;
};

// Runs action on the event loop once the next modal dialog is up, then lets exec() go on.
void WhenModal(std::function<void(QWidget* dialog)> action);

// Runs action on the first modal widget of type T for which ready holds. The timer that waits is
// handed out: a test that expects no such widget deletes it.
template <class T> QTimer* WhenModalOf(std::function<bool(T*)> ready, std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, action] {
        T* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !ready(modal)) return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
    return timer;
}

template <class T> QTimer* WhenModalOf(std::function<void(T*)> action) {
    return WhenModalOf<T>([](T*) { return true; }, action);
}

// Answers modal windows as they come up: each step takes the next modal window it returns true
// for; windows no step wants (progress windows) are left to close by themselves.
class ModalSteps {
public:
    using Step = std::function<bool(QWidget* modal)>;
    explicit ModalSteps(std::vector<Step> steps);
    bool Done() const { return m_next == m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

} // namespace norv::test
