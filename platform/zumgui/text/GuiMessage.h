// Every message box of the desktop program and its dialogs goes through ShowMessage, so that a
// test can read and answer them (SetMessageHook) and the smoke test of the real program can run
// without a person (NORVALE_TEST_AUTOCLOSE: boxes are printed to standard output and answered
// with their safe button, and main windows close after their first show).
#pragma once

#include <functional>

class QString;
class QWidget;

namespace norv {

enum class MessageKind { Information, Warning, Critical, Question };

// Button values are QMessageBox::StandardButton values; the result is the pressed button.
using MessageHook = std::function<int(MessageKind kind, const QString& title, const QString& text)>;

// Replaces the hook (an empty function restores the real boxes).
void SetMessageHook(MessageHook hook);

// A modal box with the given buttons (0: just Ok) and no default button unless one is given.
int ShowMessage(QWidget* parent, MessageKind kind, const char* title, const QString& text, int buttons = 0,
                int defaultButton = 0);

// Shorthands of the common boxes: "Message" information, "Error" critical, "Warning" Yes/No
// question (1 only on Yes).
int ShowInfo(QWidget* parent, const QString& text);
int ShowError(QWidget* parent, const QString& text);
int AskYesNo(QWidget* parent, const QString& text);

// True when the environment asks for unattended test runs (NORVALE_TEST_AUTOCLOSE=1).
bool TestAutoClose();

} // namespace norv
