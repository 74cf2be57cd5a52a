#include "support/GuiTestApp.h"

#include "zoa/core/ZOA_System.h"
#include "zumgui/network/ZOA_NetEnumDlg.h"
#include "zumgui/progress/ZOA_FilterProgressDlg.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"
#include "zumgui/resources/GuiResources.h"
#include "zumgui/text/GuiMessage.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <sstream>

namespace norv::test {
namespace {

std::string Where(const std::source_location& where) {
    return std::string(where.file_name()) + ":" + std::to_string(where.line());
}

bool NameMatches(const QString& name, const QWidget* window) {
    return name.isEmpty() || window->windowTitle() == name || window->objectName() == name;
}

std::string Describe(QWidget* window) {
    std::ostringstream out;
    out << detail::TypeName(typeid(*window)) << " \"" << window->windowTitle().toStdString() << "\"";
    if (!window->objectName().isEmpty()) out << " (object name " << window->objectName().toStdString() << ")";
    return out.str();
}

// Ends the exec() of a window: rejects a dialog, closes anything else, and hides what refuses.
void CloseModal(QWidget* window) {
    QPointer<QWidget> guard(window);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
    if (guard && guard->isVisible()) guard->hide();
}

// Hands modal windows to the answers that name them and watches the ones nobody answers. Every
// answer's timer and a timer of its own poll it; Poll is re-entered from the nested event loops
// of the windows it opens or the answers run.
class ModalWatch : public QObject {
public:
    ModalWatch() {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
    }

    static ModalWatch& Get() {
        static ModalWatch* watch = new ModalWatch;
        return *watch;
    }

    QTimer* Add(detail::ModalAnswer answer) {
        auto* handle = new QTimer;
        handle->setInterval(10);
        QObject::connect(handle, &QTimer::timeout, [this] { Poll(); });
        handle->start();
        m_answers.push_back(std::make_shared<Entry>(Entry{std::move(answer), handle, false}));
        Start();
        return handle;
    }

    void Allow(std::string type, QString name, std::function<bool(QWidget*)> isType, bool always) {
        m_allowed.push_back({std::move(type), std::move(name), std::move(isType), always});
    }

    void CheckAnswers() {
        for (const std::shared_ptr<Entry>& entry : m_answers) {
            if (!entry->handle || entry->answer.standing || entry->fired) continue;
            const detail::ModalAnswer& a = entry->answer;
            ADD_FAILURE_AT(a.where.file_name(), a.where.line())
                << "The answer to a modal " << a.type
                << (a.name.isEmpty() ? "" : " \"" + a.name.toStdString() + "\"") << " never found its window";
            delete entry->handle.data();
        }
        m_answers.remove_if(
            [](const std::shared_ptr<Entry>& e) { return !e->handle || (e->fired && !e->answer.standing); });
        std::erase_if(m_allowed, [](const Allowance& a) { return !a.always; });
    }

    void Start() {
        if (!m_timer.isActive()) m_timer.start(20);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // A window answered or timed once is new again when it is shown again.
        if (event->type() == QEvent::Hide && object->isWidgetType()) {
            m_windows.remove_if([object](const Window& w) { return !w.window || w.window == object; });
            object->removeEventFilter(this);
        }
        return false;
    }

private:
    struct Entry {
        detail::ModalAnswer answer;
        QPointer<QTimer> handle;
        bool fired;
    };
    struct Allowance {
        std::string type;
        QString name;
        std::function<bool(QWidget*)> isType;
        bool always;
    };
    enum class State { Waiting, Answering, Answered };
    struct Window {
        QPointer<QWidget> window;
        State state;
        QElapsedTimer since;
    };

    Window& Track(QWidget* modal) {
        m_windows.remove_if([](const Window& w) { return !w.window; });
        for (Window& w : m_windows)
            if (w.window == modal) return w;
        modal->installEventFilter(this);
        m_windows.push_back({modal, State::Waiting, {}});
        m_windows.back().since.start();
        return m_windows.back();
    }

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        Window& tracked = Track(modal);
        if (tracked.state == State::Answering) return;

        bool awaited = false;
        if (tracked.state == State::Waiting) {
            for (const std::shared_ptr<Entry>& entry : m_answers) {
                if (!entry->handle || !entry->handle->isActive() || (entry->fired && !entry->answer.standing))
                    continue;
                const detail::ModalAnswer& a = entry->answer;
                if (!a.isType(modal) || !NameMatches(a.name, modal)) continue;
                if (!a.ready(modal)) {
                    awaited = true;
                    continue;
                }
                Claim(entry, modal);
                return;
            }
        }

        int limit = kUnansweredSeconds;
        if (awaited || tracked.state == State::Answered || Allowed(modal)) limit = kAllowedSeconds;
        if (tracked.since.elapsed() < limit * 1000) return;
        const bool answered = tracked.state == State::Answered;
        tracked.state = State::Answering; // reported once, even if it will not close
        ADD_FAILURE() << "A modal " << Describe(modal)
                      << (answered ? " stayed up after its answer for " : " was not answered in ") << limit
                      << " s; closed";
        CloseModal(modal);
    }

    // The action runs from a posted call, not inside this timer's slot: Qt fires no timer again
    // while its slot runs, and the watchdog must go on through the event loops the action runs.
    void Claim(std::shared_ptr<Entry> entry, QWidget* modal) {
        Track(modal).state = State::Answering;
        entry->fired = true;
        if (!entry->answer.standing && entry->handle) entry->handle->stop();
        QPointer<QWidget> window(modal);
        QMetaObject::invokeMethod(
            this, [this, entry, window] { Answer(entry, window); }, Qt::QueuedConnection);
    }

    void Answer(std::shared_ptr<Entry> entry, QPointer<QWidget> window) {
        if (!window || !window->isVisible()) {
            // Gone before its answer ran: the answer waits for the next one.
            entry->fired = false;
            if (entry->handle) entry->handle->start();
            return;
        }
        const bool failedBefore = ::testing::Test::HasFailure();
        {
            SCOPED_TRACE("answering the modal " + Describe(window) + " (answer at " +
                         Where(entry->answer.where) + ")");
            entry->answer.action(window);
        }
        if (!entry->answer.standing && entry->handle) entry->handle->deleteLater();
        if (!window || !window->isVisible()) return;
        // An answer that stopped on a failed check would otherwise leave exec() waiting.
        if (!failedBefore && ::testing::Test::HasFailure()) {
            CloseModal(window);
            return;
        }
        Window& tracked = Track(window);
        tracked.state = State::Answered;
        tracked.since.restart();
    }

    bool Allowed(QWidget* modal) const {
        for (const Allowance& a : m_allowed)
            if (a.isType(modal) && NameMatches(a.name, modal)) return true;
        return false;
    }

    std::list<std::shared_ptr<Entry>> m_answers;
    std::vector<Allowance> m_allowed;
    std::list<Window> m_windows;
    QTimer m_timer;
};

template <class T> void AllowAlways() {
    ModalWatch::Get().Allow(
        detail::TypeName(typeid(T)), {}, [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; }, true);
}

// Reports the answers left waiting at the end of each test, so that none acts in a later one.
class ModalListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (QApplication::instance()) CheckModalAnswers();
    }
};

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt's own file dialog everywhere: a native one is no widget an answer can reach.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ZOA_InitSystem(0xFFFFFFFFu);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        ZUM_InitGuiResources();
        ModalWatch::Get().Start();
        // The progress windows that close by themselves when their work ends.
        AllowAlways<ZOA_ProgressDlgEx>();
        AllowAlways<ZOA_FilterProgressDlg>();
        AllowAlways<ZOA_NetEnumDlg>();
        ::testing::UnitTest::GetInstance()->listeners().Append(new ModalListener);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "norv_gui_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const g_guiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

MessageRecorder::MessageRecorder(int answer) : m_answer(answer) {
    norv::SetMessageHook([this](norv::MessageKind, const QString& title, const QString& text) {
        m_messages.append(title + ": " + text);
        return m_answer;
    });
}

MessageRecorder::~MessageRecorder() {
    norv::SetMessageHook({});
}

namespace detail {

QTimer* AddModalAnswer(ModalAnswer answer) {
    return ModalWatch::Get().Add(std::move(answer));
}

void AddModalAllowance(std::string type, QString name, std::function<bool(QWidget*)> isType) {
    ModalWatch::Get().Allow(std::move(type), std::move(name), std::move(isType), false);
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
}

} // namespace detail

QTimer* ChooseInFileDialog(const QString& title, const QStringList& paths, std::source_location where) {
    return detail::AddModalAnswer(detail::MakeAnswer<QFileDialog>(
        title, {},
        [paths](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* list = dialog->findChild<QListView*>("listView");
            ASSERT_TRUE(name && list) << "not Qt's own file dialog";
            // The typed names alone, as a user types them: selectFile() leaves the name field as it
            // is while the field has focus, and a row still selected in the list wins over it.
            list->selectionModel()->clearSelection();
            QString typed = paths.value(0);
            if (paths.size() > 1) typed = "\"" + paths.join("\" \"") + "\"";
            {
                const QSignalBlocker quiet(name);
                name->setText(typed);
            }
            ASSERT_EQ(dialog->selectedFiles(), paths) << "the file dialog holds other files";
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible()) ADD_FAILURE() << "the file dialog refused " << typed.toStdString();
        },
        where));
}

QTimer* CancelFileDialog(const QString& title, std::source_location where) {
    return WhenModalOf<QFileDialog>(
        title, [](QFileDialog* dialog) { dialog->reject(); }, where);
}

void CheckModalAnswers() {
    ModalWatch::Get().CheckAnswers();
}

} // namespace norv::test
