#include "support/GuiTestApp.h"

#include "zoa/core/ZOA_System.h"
#include "zumgui/GuiMessage.h"
#include "zumgui/GuiResources.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ZOA_InitSystem(0xFFFFFFFFu);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        ZUM_InitGuiResources();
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

namespace norv::test {

MessageRecorder::MessageRecorder(int answer) : m_answer(answer) {
    norv::SetMessageHook([this](norv::MessageKind, const QString& title, const QString& text) {
        m_messages.append(title + ": " + text);
        return m_answer;
    });
}

MessageRecorder::~MessageRecorder() {
    norv::SetMessageHook({});
}

void WhenModal(std::function<void(QWidget* dialog)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

ModalSteps::ModalSteps(std::vector<Step> steps) : m_steps(std::move(steps)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_next < m_steps.size() && modal && m_steps[m_next](modal)) ++m_next;
    });
    m_timer.start(10);
}

} // namespace norv::test
