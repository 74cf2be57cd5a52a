// The QApplication of every GUI test program (offscreen unless the environment names a platform),
// a recorder of the message boxes the widgets show, and the answers to modal windows.
//
// Modal windows are answered by type (and by title or object name where two of a type can be up):
// an answer acts only on a shown window it names, once for each time that window is shown, and
// leaves every other modal window alone. A watchdog keeps any exec() from waiting for ever: a
// modal window no answer claimed is reported with its type and title, closed and fails the test
// after kUnansweredSeconds; one an answer waits for (not ready yet), one already answered that
// stays up, and one declared with AllowModalOf (progress windows that close by themselves) get
// kAllowedSeconds. An answer that never found its window fails the test at its end.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <source_location>
#include <string>
#include <typeinfo>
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

inline constexpr int kUnansweredSeconds = 5;
inline constexpr int kAllowedSeconds = 90;

namespace detail {

struct ModalAnswer {
    std::string type; // the answer's type, for messages
    QString name;     // the window's title or object name; empty for any
    std::function<bool(QWidget*)> isType;
    std::function<bool(QWidget*)> ready;
    std::function<void(QWidget*)> action;
    bool standing = false; // answers every such window while its handle lives
    std::source_location where;
};

// Registers an answer; the returned timer is its handle: deleting it withdraws the answer.
QTimer* AddModalAnswer(ModalAnswer answer);
void AddModalAllowance(std::string type, QString name, std::function<bool(QWidget*)> isType);
std::string TypeName(const std::type_info& type);

template <class T>
ModalAnswer MakeAnswer(QString name, std::function<bool(T*)> ready, std::function<void(T*)> action,
                       std::source_location where) {
    ModalAnswer answer;
    answer.type = TypeName(typeid(T));
    answer.name = std::move(name);
    answer.isType = [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; };
    answer.ready = [ready](QWidget* w) { return !ready || ready(dynamic_cast<T*>(w)); };
    answer.action = [action](QWidget* w) { action(dynamic_cast<T*>(w)); };
    answer.where = where;
    return answer;
}

} // namespace detail

// Runs action once on the next shown modal window of type T for which ready holds. The handle is
// handed out: a test that expects no such window deletes it.
template <class T>
QTimer* WhenModalOf(std::function<bool(T*)> ready, std::function<void(T*)> action,
                    std::source_location where = std::source_location::current()) {
    return detail::AddModalAnswer(detail::MakeAnswer<T>({}, std::move(ready), std::move(action), where));
}

template <class T>
QTimer* WhenModalOf(std::function<void(T*)> action,
                    std::source_location where = std::source_location::current()) {
    return detail::AddModalAnswer(detail::MakeAnswer<T>({}, {}, std::move(action), where));
}

// The same for the window of type T whose title or object name is name.
template <class T>
QTimer* WhenModalOf(const QString& name, std::function<void(T*)> action,
                    std::source_location where = std::source_location::current()) {
    return detail::AddModalAnswer(detail::MakeAnswer<T>(name, {}, std::move(action), where));
}

// Lets modal windows of type T (titled or named name, when given) stay up unanswered until the
// test ends: progress windows that close by themselves, windows a test means to leave up. They
// are still closed and reported after kAllowedSeconds. The platform's progress windows that close
// when their work ends (ZOA_ProgressDlgEx, ZOA_FilterProgressDlg, ZOA_NetEnumDlg) are allowed in
// every test.
template <class T> void AllowModalOf(const QString& name = {}) {
    detail::AddModalAllowance(detail::TypeName(typeid(T)), name,
                              [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; });
}

// Answers the file dialog titled title with the files (or the one directory) at these absolute
// paths, and fails the test when the dialog does not take them.
QTimer* ChooseInFileDialog(const QString& title, const QStringList& paths,
                           std::source_location where = std::source_location::current());
// Cancels the file dialog titled title.
QTimer* CancelFileDialog(const QString& title, std::source_location where = std::source_location::current());

// Fails the test for every answer still waiting for its window, and withdraws them and the
// allowances. Runs at the end of every test; a test may call it to check earlier.
void CheckModalAnswers();

} // namespace norv::test
