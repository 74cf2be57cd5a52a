// "Advanced" page: search and scanning threads, scanning mode, speed, signature and owners.
#pragma once

#include "dialogs/command/ZOA_DupCommandTab.h"

#include <QGridLayout>

class QComboBox;
class QLabel;
class QSpinBox;
class ZOA_CheckBox;
class ZUM_Config;
class ZUM_ConfigUser;

// Needs no Q_OBJECT, as it declares no signals or slots: no field depends on another, so nothing
// happens between FillTab and UpdateTab.
class ZOA_DupCommandTabP : public ZOA_DupCommandTab {
public:
    ZOA_DupCommandTabP(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user);

    int FillTab(ZOA_DupCommand* command) override;
    int UpdateTab(ZOA_DupCommand* command) override;

    QSpinBox* GetSearchThreads() const { return m_searchThreads; }
    QSpinBox* GetScanThreads() const { return m_scanThreads; }
    QComboBox* GetScanMode() const { return m_scanMode; }
    QComboBox* GetSpeed() const { return m_speed; }
    QComboBox* GetSignature() const { return m_signature; }
    ZOA_CheckBox* GetShowUsers() const { return m_showUsers; }

private:
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    QGridLayout m_layout;
    QLabel* m_searchThreadsLabel;
    // Ranges from 1 to the thread limit found in the constructor; FillTab clamps stored counts to
    // it.
    QSpinBox* m_searchThreads;
    QLabel* m_scanThreadsLabel;
    QSpinBox* m_scanThreads;
    QLabel* m_scanModeLabel;
    // The current index is the stored mode, as it is for m_speed.
    QComboBox* m_scanMode;
    QLabel* m_speedLabel;
    QComboBox* m_speed;
    QLabel* m_signatureLabel;
    // The stored type is the item's data, not its index.
    QComboBox* m_signature;
    ZOA_CheckBox* m_showUsers;
};
