/*
 * Shows reported lines by polling the message store instead of being called by it. showEvent fills
 * the view and starts a timer, each tick runs UpdateView, and hideEvent stops the timer. m_shown
 * holds the number of the last line appended, so each refresh asks the store only for later ones
 * and adds rows at the end. The auto-open switch writes directly into the caller's flag.
 */
#include "zumgui/window/ZUM_MessageConsole.h"

#include "zoa/core/ZOA_Report.h"
#include "zumgui/text/ReportedMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char* ConsoleLevelIcon(int level) {
    // Levels above ZOA_LEVEL_ERROR count as errors too; ConsoleLevelName draws the same line.
    if (level >= ZOA_LEVEL_ERROR) return ":/images/errors_16px.png";
    if (level == ZOA_LEVEL_WARNING) return ":/images/warning_16px.png";
    return ":/images/info_16px.png";
}

const char* ConsoleLevelName(int level) {
    if (level >= ZOA_LEVEL_ERROR) return "Error";
    if (level == ZOA_LEVEL_WARNING) return "Warning";
    if (level == ZOA_LEVEL_NOTICE) return "Notice";
    return "Debug";
}

} // namespace

ZUM_MessageConsole::ZUM_MessageConsole(QWidget* parent, norv::ReportedMessages* messages,
                                       int* suppressAutoOpen)
    : QDialog(parent, Qt::Window), m_messages(messages), m_suppress(suppressAutoOpen),
      m_view(new QTreeWidget(this)), m_autoOpen(new QCheckBox("Open on new errors", this)),
      m_timer(new QTimer(this)) {
    setWindowTitle("Message Console");
    setWindowIcon(QIcon(":/images/error_log_16px.png"));
    auto* column = new QVBoxLayout(this);
    m_view->setColumnCount(4);
    m_view->setHeaderLabels({"Time", "Level", "Source", "Message"});
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->header()->resizeSection(0, 140);
    m_view->header()->resizeSection(1, 80);
    m_view->header()->resizeSection(2, 170);
    column->addWidget(m_view, 1);
    auto* row = new QHBoxLayout;
    m_autoOpen->setVisible(m_suppress != nullptr);
    // The flag suppresses, the box permits, so the two are opposite: flag 0 is a ticked box.
    m_autoOpen->setChecked(!m_suppress || *m_suppress == 0);
    connect(m_autoOpen, &QCheckBox::toggled, this, [this](bool on) {
        if (m_suppress) *m_suppress = on ? 0 : 1;
    });
    row->addWidget(m_autoOpen, 1);
    auto* clear = new QPushButton("Clear", this);
    auto* copy = new QPushButton("Copy", this);
    auto* close = new QPushButton("Close", this);
    row->addWidget(clear);
    row->addWidget(copy);
    row->addWidget(close);
    column->addLayout(row);
    // Empties the store as well as the view. m_shown keeps its value, so the next refresh still
    // starts after the last line shown.
    connect(clear, &QPushButton::clicked, this, [this] {
        if (m_messages) m_messages->Clear();
        m_view->clear();
    });
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(GetText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Sets the interval only; the timer runs from showEvent to hideEvent.
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &ZUM_MessageConsole::UpdateView);
    resize(820, 360);
}

int ZUM_MessageConsole::UpdateView() {
    if (!m_messages) return 1;
    QScrollBar* bar = m_view->verticalScrollBar();
    // Has to be read before rows are added, as they raise the maximum. At 40 of 40 the view
    // follows the new lines; at 25 of 40 it stays.
    const bool atEnd = bar->value() == bar->maximum();
    for (const norv::ConsoleMessage& message : m_messages->Since(m_shown)) {
        auto* item = new QTreeWidgetItem(m_view);
        item->setText(0, QString::fromStdString(message.time));
        item->setIcon(1, QIcon(ConsoleLevelIcon(message.level)));
        item->setText(1, ConsoleLevelName(message.level));
        item->setText(2, QString::fromStdString(message.source));
        item->setText(3, QString::fromUtf8(message.text.data(), static_cast<qsizetype>(message.text.size())));
        // The whole message, for when the column is too narrow for it.
        item->setToolTip(3, item->text(3));
        m_shown = message.number;
    }
    // Whoever is reading an older line keeps it in view.
    if (atEnd) m_view->scrollToBottom();
    return 1;
}

// Takes the rows from the view, selected or not, one line per row.
QString ZUM_MessageConsole::GetText() const {
    QString text;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_view->topLevelItem(i);
        text += item->text(0) + '\t' + item->text(1) + '\t' + item->text(2) + '\t' + item->text(3) + '\n';
    }
    return text;
}

void ZUM_MessageConsole::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fills the view at once instead of half a second later, at the first tick.
    UpdateView();
    m_timer->start();
}

void ZUM_MessageConsole::hideEvent(QHideEvent* event) {
    // Lines reported while hidden are fetched at the next show, since m_shown remembers where the
    // view stopped.
    m_timer->stop();
    QDialog::hideEvent(event);
}
