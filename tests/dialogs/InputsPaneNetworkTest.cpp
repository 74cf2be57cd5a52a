// The directories pane's network entries against a private smbd on loopback: the shares of typed
// hosts and of servers picked from the network become directory inputs once, and only those that
// can be opened.
#include "SideBarTestHost.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewCommand.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "support/GuiTestApp.h"
#include "support/SmbdServer.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/SmbClient.h"
#include "zumgui/network/ZOA_NetEnumSharesDlg.h"
#include "zumgui/network/ZOA_NetServersDlg.h"
#include "zumgui/network/ZOA_NetSharesDlg.h"
#include "zumgui/network/ZOA_SharesBrowseDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using norv::test::MessageRecorder;
using norv::test::SideBarTestHost;
using norv::test::SmbdServer;
using norv::test::WhenModalOf;

std::unique_ptr<SmbdServer> g_smbd;
std::string g_why;

class InputsPaneNetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_smbd && g_why.empty()) g_smbd = SmbdServer::Start(&g_why);
    }
    static void TearDownTestSuite() { g_smbd.reset(); }

    void SetUp() override {
        if (!g_smbd) GTEST_SKIP() << g_why;
        setenv("NORVALE_SMB_HOSTS", g_smbd->Host().c_str(), 1);
        norv::SmbClient::ClearCredentials();
        ZOA_ConfigObj* sideBar = m_host.user.GetCustomConfigs()->AddConfigObj("SideBar");
        sideBar->AddConfigObj("0")->AddField("ViewMode", uint32_t(1));
        ASSERT_TRUE(m_host.user.GetCommand("Default Profile", &m_profile));
        m_host.current = int(m_profile->GetId());
        m_bar = std::make_unique<ZOA_DupSideBar>(nullptr, &m_host);
        ASSERT_EQ(m_bar->LoadConfig(), 1);
        ZOA_MultiView* pane = nullptr;
        ASSERT_TRUE(m_bar->GetViews()->GetItemByPos(0, &pane));
        m_pane = dynamic_cast<ZOA_MultiViewCommand*>(pane->GetTool());
        ASSERT_NE(m_pane, nullptr);
        m_profile->GetInputs()->Clear();
        m_bar->UpdateInputViews();
    }
    void TearDown() override {
        unsetenv("NORVALE_SMB_HOSTS");
        norv::SmbClient::ClearCredentials();
    }

    std::vector<std::string> Inputs() {
        std::vector<std::string> inputs;
        for (ZOA_ListItem<uint32_t>& input : *m_profile->GetInputs()) {
            EXPECT_EQ(input.GetData(), 0u);
            inputs.push_back(input.GetName());
        }
        return inputs;
    }

    // The rows of a share list and whether each can be checked; then accepts it.
    static std::vector<std::pair<std::string, bool>> TakeAll(ZOA_SharesDlg* dialog) {
        std::vector<std::pair<std::string, bool>> rows;
        QTreeWidget* tree = dialog->GetTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows.emplace_back(tree->topLevelItem(i)->text(0).toStdString(),
                              (tree->topLevelItem(i)->flags() & Qt::ItemIsEnabled) != 0);
        dialog->GetAcceptButton()->click();
        return rows;
    }

    norv::test::ScopedHome m_home;
    SideBarTestHost m_host;
    MessageRecorder m_messages;
    ZOA_DupCommand* m_profile = nullptr;
    std::unique_ptr<ZOA_DupSideBar> m_bar;
    ZOA_MultiViewCommand* m_pane = nullptr;
};

TEST_F(InputsPaneNetworkTest, TypedHostsAddTheSharesThatOpenOnce) {
    const std::vector<std::pair<std::string, bool>> expected = {{g_smbd->Share("A"), true},
                                                                {g_smbd->Share("B"), false}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::pair<std::string, bool>> rows;
        WhenModalOf<ZOA_NetEnumSharesDlg>([](ZOA_NetEnumSharesDlg* dialog) {
            // The same host twice, between separators of every kind.
            dialog->GetHostsEdit()->setText(
                QString::fromStdString(" " + g_smbd->Host() + ";, " + g_smbd->Host()));
            dialog->accept();
        });
        WhenModalOf<ZOA_NetSharesDlg>([&](ZOA_NetSharesDlg* dialog) { rows = TakeAll(dialog); });
        m_pane->AddServers();
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(Inputs(), std::vector<std::string>{g_smbd->Share("A")});
    }
    EXPECT_EQ(m_pane->GetView()->topLevelItemCount(), 1);
}

TEST_F(InputsPaneNetworkTest, ServersPickedFromTheNetworkGiveTheirShares) {
    // None ticked: a message, nothing added.
    WhenModalOf<ZOA_NetServersDlg>([](ZOA_NetServersDlg* dialog) { dialog->accept(); });
    m_pane->AddNetwork();
    ASSERT_EQ(m_messages.Messages().size(), 1);
    EXPECT_EQ(m_messages.Messages()[0], "Message: Select at least one server or NAS storage device.");
    EXPECT_TRUE(Inputs().empty());

    bool listed = false;
    WhenModalOf<ZOA_NetServersDlg>([&](ZOA_NetServersDlg* dialog) {
        QTreeWidget* tree = dialog->GetTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0).toStdString() == g_smbd->Host()) {
                tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
                listed = true;
            }
        dialog->accept();
    });
    WhenModalOf<ZOA_NetSharesDlg>([&](ZOA_NetSharesDlg* dialog) { TakeAll(dialog); });
    m_pane->AddNetwork();
    EXPECT_TRUE(listed);
    EXPECT_EQ(Inputs(), std::vector<std::string>{g_smbd->Share("A")});

    // The whole network's shares, picked in one list.
    m_profile->GetInputs()->Clear();
    WhenModalOf<ZOA_SharesBrowseDlg>([&](ZOA_SharesBrowseDlg* dialog) { TakeAll(dialog); });
    m_pane->AddNetworkShares();
    EXPECT_EQ(Inputs(), std::vector<std::string>{g_smbd->Share("A")});
}

} // namespace
