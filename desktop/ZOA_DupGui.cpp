#include "desktop/ZOA_DupGui.h"

#include "zoa/core/ZOA_Report.h"
#include "zumgui/GuiMessage.h"

#include <QCloseEvent>
#include <QIcon>

ZOA_DupGui::ZOA_DupGui()
    : ZUM_MainWindow(&m_userConfig), m_userConfig(&m_config, &m_params),
      m_reportManager(&m_config, &m_userConfig, &m_params), m_icons(&m_config),
      m_display(&m_config, &m_userConfig, &m_params), m_displayFilter(m_display.GetFilter()),
      m_displayQueue(m_display.GetDisplayQueue()),
      m_classifier(&m_config, &m_userConfig, &m_params, m_userConfig.GetCustomRules()),
      m_engine(&m_config, &m_userConfig, &m_params), m_report(m_engine.GetDupReport()) {
    setWindowIcon(QIcon(":/images/norvwin_16px.png"));
    resize(860, 620);
    setMinimumSize(860, 620);
    m_valid = 1;
}

ZOA_DupGui::~ZOA_DupGui() {
    if (m_timerId != -1) killTimer(m_timerId);
    m_display.StopProcess(1);
    m_classifier.StopProcess();
    if (m_initialized) SaveGuiConfig();
    if (m_userConfigReady) m_userConfig.SaveConfig();
}

ZOA_ConfigObj* ZOA_DupGui::GetGuiState() {
    ZOA_ConfigObj* custom = m_userConfig.GetCustomConfigs();
    ZOA_ConfigObj* state = nullptr;
    if (custom->GetField("MainWindow", &state)) return state;
    return custom->AddConfigObj("MainWindow");
}

int ZOA_DupGui::SaveGuiConfig() {
    return SaveGeometry();
}

void ZOA_DupGui::Exit() {
    close();
}

void ZOA_DupGui::closeEvent(QCloseEvent* event) {
    // Searches are started by the search control; with none running the window simply closes.
    if (!m_searchRunning) {
        event->accept();
        return;
    }
    if (m_confirmOnClose &&
        !norv::AskYesNo(this, "Duplicate files search is in progress, do you want to stop?")) {
        event->ignore();
        return;
    }
    m_engine.StopProcess(1);
    m_searchRunning = 0;
    event->accept();
}

void ZOA_DupGui::DoProcess() {
    ZOA_REPORT(ZOA_LEVEL_WARNING,
               "ZOA_DupGui::DoProcess: the search control is not part of this build; "
               "profile %d was not started",
               m_profileToRun);
}
