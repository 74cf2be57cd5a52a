// The QApplication of every GUI test program (offscreen unless the environment names a platform),
// and a recorder of the message boxes the widgets show.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

} // namespace norv::test
