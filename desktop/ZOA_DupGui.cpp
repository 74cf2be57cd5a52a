#include "desktop/ZOA_DupGui.h"

#include "desktop/SoundPlayer.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/core/ZOA_Report.h"
#include "zumgui/text/GuiMessage.h"

#include <QCloseEvent>
#include <QIcon>

ZOA_DupGui::ZOA_DupGui()
    : ZUM_MainWindow(&m_userConfig), m_userConfig(&m_config, &m_params),
      m_reportManager(&m_config, &m_userConfig, &m_params), m_displayFilter(nullptr), m_icons(&m_config),
      m_runtimeDisplay(&m_config, &m_userConfig), m_runtimeFilters(&m_config, &m_userConfig, &m_icons, 0),
      m_display(&m_config, &m_userConfig, &m_params), m_displayQueue(m_display.GetDisplayQueue()),
      m_classifier(&m_config, &m_userConfig, &m_params, m_userConfig.GetCustomRules()),
      m_engine(&m_config, &m_userConfig, &m_params), m_report(m_engine.GetDupReport()) {
    m_displayFilter = m_display.GetFilter();
    m_classifier.Init();
    // A report of a search without owners still sorts by user name: the classifier's thread looks
    // the owners up.
    m_classifier.SetFetchUserNames(1);
    setWindowIcon(QIcon(":/images/norvwin_16px.png"));
    m_engine.GetFileScanner()->SetTaskCallback(&ZOA_DupGui::ScanTaskCallback, this);
    m_engine.SetUpdateCallback(&ZOA_DupGui::UpdateCallback, this);
    m_engine.SetRunEndCallback(&ZOA_DupGui::RunEndCallback, this);
    resize(860, 620);
    setMinimumSize(860, 620);
    m_valid = 1;
}

ZOA_DupGui::~ZOA_DupGui() {
    if (m_timerId != -1) killTimer(m_timerId);
    // A search still running (the window is destroyed without closing) ends before anything it
    // calls back into goes.
    if (m_searchRunning) m_engine.StopProcess(1);
    m_display.StopProcess(1);
    m_classifier.StopProcess();
    if (m_initialized) SaveGuiConfig();
    if (m_userConfigReady) m_userConfig.SaveConfig();
    // The side bar's monitors stop while the configuration and the engine they were given live.
    delete m_sideBar;
    m_sideBar = nullptr;
    tagZOA_SCAN_TASK_EVENT* record = nullptr;
    while (m_scanEvents.Pop(&record, 0) == 1)
        delete record;
    // The rows of the set tree point into the report, which the engine owns.
    if (m_setTree) m_setTree->clear();
}

ZOA_ConfigObj* ZOA_DupGui::GetGuiState() {
    ZOA_ConfigObj* custom = m_userConfig.GetCustomConfigs();
    ZOA_ConfigObj* state = nullptr;
    if (custom->GetField("MainWindow", &state)) return state;
    return custom->AddConfigObj("MainWindow");
}

int ZOA_DupGui::SaveGuiConfig() {
    if (m_sideBar) m_sideBar->SaveConfig();
    if (m_userConfig.GetAdvancedOption("Save Last GUI Layout"))
        m_userConfig.SetLayoutId(uint32_t(m_layoutId));
    SaveGeometry();
    return 1;
}

void ZOA_DupGui::Exit() {
    close();
}

void ZOA_DupGui::closeEvent(QCloseEvent* event) {
    if (!m_searchRunning) {
        event->accept();
        return;
    }
    // The engine's threads may take long to end (a share host gone silent): the window asks the
    // run to stop, stays responsive, and closes once the timer has finished the search.
    event->ignore();
    if (m_closeWhenStopped || m_finishing) return;
    if (!m_stopAsked && m_confirmOnClose && !ConfirmStop()) return;
    m_closeWhenStopped = 1;
    if (!m_stopAsked) AskSearchToStop();
}

int ZOA_DupGui::PlayNotificationSound(uint32_t soundType) {
    ZOA_Sound* sound = nullptr;
    if (!m_userConfig.GetSoundList()->GetSound(soundType, &sound) || !sound || !sound->IsEnabled()) return 0;
    if (!m_sounds) m_sounds = std::make_unique<norv::SoundPlayer>();
    return m_sounds->Play(sound->GetFileName());
}
