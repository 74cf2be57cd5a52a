// ZUM_MainWindow: the Help menu, the message console and online help.
#include "zumgui/window/ZUM_MainWindow.h"

#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/ZOA_ShellExecute.h"
#include "zumgui/window/ZUM_MessageConsole.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

int ZUM_MainWindow::AddHelpMenu() {
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(QIcon(":/images/help_16px.png"), "Online Help", this, [this] { OnlineHelp(); });
    help->addAction(QIcon(":/images/error_log_16px.png"), "View Message Console ...", this,
                    [this] { ViewMessageConsole(); });
    help->addSeparator();
    help->addAction(QIcon(":/images/norvwin_16px.png"),
                    QString("About %1 ...").arg(QString::fromUtf8(m_config.GetProductName())), this,
                    [this] { About(); });
    return 1;
}

int ZUM_MainWindow::ViewMessageConsole() {
    // m_console is a QPointer, so it turns null if the console is destroyed and a new one is made
    // here.
    if (!m_console) m_console = new ZUM_MessageConsole(this, &m_messages, &m_consoleSuppressed);
    // Marks the errors so far as seen. Opened at 3 errors, the console is not brought forward by
    // ShowConsoleOnNewErrors until the count exceeds 3.
    m_consoleErrors = m_messages.GetErrorCount();
    m_console->show();
    m_console->raise();
    m_console->activateWindow();
    return 1;
}

int ZUM_MainWindow::ShowConsoleOnNewErrors() {
    if (m_consoleSuppressed || m_messages.GetErrorCount() <= m_consoleErrors) return 0;
    // Leaves m_consoleErrors untouched, so a later call still finds the same errors new.
    if (QApplication::activeModalWidget()) return 0;
    return ViewMessageConsole();
}

// Does not create the console, unlike ViewMessageConsole.
ZUM_MessageConsole* ZUM_MainWindow::GetMessageConsole() const {
    return m_console.data();
}

// Tries the help address first and the product's address second; null and empty count alike as not
// configured. Both failures, no address and a browser that did not start, are told to the user and
// return 0.
int ZUM_MainWindow::OnlineHelp() {
    const char* url = m_config.GetOnlineHelpUrl();
    if (!url || !*url) url = m_config.GetProductUrl();
    if (!url || !*url) {
        norv::ShowInfo(this, "No online help address is configured.");
        return 0;
    }
    uint32_t error = 0;
    if (ZOA_ShellExecuteEx(url, nullptr, nullptr, 1, &error)) return 1;
    norv::ShowError(this,
                    QString("Cannot open the online help (%1):\n%2").arg(error).arg(QString::fromUtf8(url)));
    return 0;
}

int ZUM_MainWindow::About() {
    QString text =
        QString("%1 %2\nA duplicate file finder.")
            .arg(QString::fromUtf8(m_config.GetProductName()), QString::fromLatin1(ZUM_PRODUCT_VERSION));
    const char* url = m_config.GetProductUrl();
    // Without a product address the text ends after the description.
    if (url && *url) text += "\n\n" + QString::fromUtf8(url);
    norv::ShowMessage(this, norv::MessageKind::Information, "About", text);
    return 1;
}
