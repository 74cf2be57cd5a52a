/*
 * Puts each message to one of three answerers, tried in order: the installed hook, the unattended
 * mode that prints and answers by itself, and finally a real modal box. The shorthands all go
 * through ShowMessage and so follow the same order.
 */
#include "zumgui/text/GuiMessage.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace norv {
namespace {

// A function-local static is built on first use, so the hook can be set even during static
// initialization.
MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}

// The answer that changes nothing: No or Cancel when offered, else the first button given.
int SafeButton(int buttons) {
    if (buttons & QMessageBox::No) return QMessageBox::No;
    if (buttons & QMessageBox::Cancel) return QMessageBox::Cancel;
    return buttons & QMessageBox::Ok ? QMessageBox::Ok : buttons;
}

} // namespace

void SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}

// Only the exact value "1" counts; an unset variable or any other text leaves the real boxes on.
bool TestAutoClose() {
    const char* value = std::getenv("NORVALE_TEST_AUTOCLOSE");
    return value && std::strcmp(value, "1") == 0;
}

int ShowMessage(QWidget* parent, MessageKind kind, const char* title, const QString& text, int buttons,
                int defaultButton) {
    if (buttons == 0) buttons = QMessageBox::Ok;
    const QString caption = QString::fromUtf8(title);
    // The hook sees neither the buttons nor the default, and its answer is returned unchecked.
    if (Hook()) return Hook()(kind, caption, text);
    if (TestAutoClose()) {
        std::printf("[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        // Flushed at once, because output to a pipe is buffered and would be lost if the run were
        // killed.
        std::fflush(stdout);
        return SafeButton(buttons);
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning) icon = QMessageBox::Warning;
    if (kind == MessageKind::Critical) icon = QMessageBox::Critical;
    if (kind == MessageKind::Question) icon = QMessageBox::Warning;
    QMessageBox box(icon, caption, text, QMessageBox::StandardButtons(buttons), parent);
    if (defaultButton) box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    return box.exec();
}

int ShowInfo(QWidget* parent, const QString& text) {
    return ShowMessage(parent, MessageKind::Information, "Message", text);
}

int ShowError(QWidget* parent, const QString& text) {
    return ShowMessage(parent, MessageKind::Critical, "Error", text);
}

// Any answer but Yes gives 0. In an unattended run SafeButton picks No from Yes|No, so the result
// is 0 there too.
int AskYesNo(QWidget* parent, const QString& text) {
    return ShowMessage(parent, MessageKind::Question, "Warning", text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? 1
               : 0;
}

} // namespace norv
