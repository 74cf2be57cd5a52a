// Network search and network drives from the main window (offscreen) against a private smbd on
// loopback: the shares picked from the enumeration become the profile's inputs and are searched,
// and drives are recorded only when their account opens the share.
#include "support/GuiTestApp.h"

#include "desktop/ZOA_DupGui.h"
#include "dialogs/command/ZOA_DupDlg.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "model/ZOA_DupReport.h"
#include "support/MainWindowSetup.h"
#include "support/SmbdServer.h"
#include "support/TestSupport.h"
#include "zoa/files/SmbClient.h"
#include "zumgui/network/ZOA_ConnectNetworkDriveDlg.h"
#include "zumgui/network/ZOA_NetDiskListDlg.h"
#include "zumgui/network/ZOA_NetEnumDlg.h"
#include "zumgui/network/ZOA_NetEnumModeDlg.h"
#include "zumgui/network/ZOA_SharesDlg.h"
#include "zumgui/progress/ZOA_ProcessDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

namespace {

using norv::test::MessageRecorder;
using norv::test::ScopedHome;
using norv::test::SmbdServer;
using norv::test::TempDir;
using norv::test::WhenModalOf;
using norv::test::WriteFile;

std::unique_ptr<SmbdServer> g_smbd;
std::string g_why;

// Every file under a directory that holds the text.
std::vector<std::string> FilesHolding(const std::string& dir, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && norv::test::ReadFile(e.path().string()).find(text) != std::string::npos)
            found.push_back(e.path().string());
    return found;
}

class NetworkGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_smbd && g_why.empty()) g_smbd = SmbdServer::Start(&g_why);
    }
    static void TearDownTestSuite() { g_smbd.reset(); }

    void SetUp() override {
        if (!g_smbd) GTEST_SKIP() << g_why;
        setenv("NORVALE_SMB_HOSTS", g_smbd->Host().c_str(), 1);
        norv::SmbClient::ClearCredentials();
        OpenWindow();
    }
    void TearDown() override {
        norv::test::CloseMainWindow(&m_gui);
        unsetenv("NORVALE_SMB_HOSTS");
        norv::SmbClient::ClearCredentials();
    }

    void OpenWindow() { ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui)); }

    // Connects share with the account through the window's dialog (an empty user: as a guest).
    void ConnectDrive(const std::string& name, const std::string& share, const std::string& user,
                      const std::string& password) {
        WhenModalOf<ZOA_ConnectNetworkDriveDlg>([=](ZOA_ConnectNetworkDriveDlg* dialog) {
            dialog->GetNameEdit()->setText(QString::fromStdString(name));
            dialog->GetShareEdit()->setText(QString::fromStdString(share));
            dialog->GetCustomLogin()->setChecked(!user.empty());
            dialog->GetUserEdit()->setText(QString::fromStdString(user));
            dialog->GetPasswordEdit()->setText(QString::fromStdString(password));
            dialog->accept();
        });
        m_gui->ConnectNetworkDrive();
    }

    // The share paths of the drive list, head first.
    std::vector<std::string> Drives() {
        std::vector<std::string> shares;
        for (ZOA_ListItem<ZOA_NetDisk*>& item : *m_gui->GetUserConfig()->GetNetDisks())
            shares.push_back(item.GetData()->GetShareName());
        return shares;
    }

    ScopedHome m_home;
    MessageRecorder m_messages{QMessageBox::Yes};
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(NetworkGuiTest, NetworkSearchOfTheLoopbackShareFindsItsSets) {
    const std::string a = g_smbd->dir + "/A", b = g_smbd->dir + "/B";
    WriteFile(a + "/x1.bin", std::string(5000, 'x'));
    WriteFile(a + "/deep/x2.bin", std::string(5000, 'x'));
    WriteFile(a + "/y1.txt", std::string(3000, 'y'));
    WriteFile(a + "/y2.txt", std::string(3000, 'y'));
    WriteFile(a + "/deep/y3.txt", std::string(3000, 'y'));
    WriteFile(a + "/alone.txt", std::string(3000, 'z'));
    // B wants an account: listed, not available, so never searched.
    WriteFile(b + "/q1.bin", std::string(4000, 'q'));
    WriteFile(b + "/q2.bin", std::string(4000, 'q'));
    // The current profile's local input gives way to the shares.
    TempDir local;
    WriteFile(local.path() + "/l1", std::string(2000, 'l'));
    WriteFile(local.path() + "/l2", std::string(2000, 'l'));
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(m_gui->GetUserConfig()->GetCommand("Default Profile", &profile));
    profile->GetInputs()->Clear();
    profile->AddInputDir(local.path().c_str());

    std::vector<std::pair<std::string, bool>> rows; // share path, may be checked
    WhenModalOf<ZOA_NetEnumModeDlg>([](ZOA_NetEnumModeDlg* dialog) { dialog->accept(); });
    WhenModalOf<ZOA_SharesDlg>([&](ZOA_SharesDlg* dialog) {
        QTreeWidget* tree = dialog->GetTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows.emplace_back(tree->topLevelItem(i)->text(0).toStdString(),
                              (tree->topLevelItem(i)->flags() & Qt::ItemIsEnabled) != 0);
        dialog->GetAcceptButton()->click();
    });
    bool edited = false;
    WhenModalOf<ZOA_DupDlg>([&](ZOA_DupDlg* dialog) {
        edited = true;
        dialog->accept();
    });
    const uint32_t before = m_gui->GetSearchesFinished();
    m_gui->FindNetworkDuplicates();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetSearchesFinished() > before && !m_gui->IsDisplayRunning(); }, 60000));
    EXPECT_TRUE(edited);
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::make_pair(g_smbd->Share("A"), true)), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::make_pair(g_smbd->Share("B"), false)), rows.end());

    std::vector<std::string> inputs;
    for (ZOA_ListItem<uint32_t>& input : *profile->GetInputs())
        inputs.push_back(input.GetName());
    EXPECT_EQ(inputs, std::vector<std::string>{g_smbd->Share("A")});

    ZOA_DupReport* report = m_gui->GetReport();
    ASSERT_NE(report, nullptr);
    std::set<std::set<std::string>> sets;
    for (ZOA_ListItem<ZOA_DupSet*>& set : *report->GetSetList()) {
        std::set<std::string> paths;
        for (ZOA_ListItem<ZOA_DupFile*>& file : *set.GetData()->GetFileList()) {
            char path[ZOA_MAX_PATH] = {};
            report->GetPathHash()->BuildFullName(file.GetData()->GetDirId(), file.GetData()->GetName(), path,
                                                 sizeof path);
            paths.insert(path);
        }
        sets.insert(paths);
    }
    const std::string share = g_smbd->Share("A");
    EXPECT_EQ(sets, (std::set<std::set<std::string>>{
                        {share + "/x1.bin", share + "/deep/x2.bin"},
                        {share + "/y1.txt", share + "/y2.txt", share + "/deep/y3.txt"},
                    }));
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 2);
}

// The workers refuse removal actions on a share reached without a mount; the set stays in the
// report and in every figure, since nothing was done to it.
TEST_F(NetworkGuiTest, ARefusedShareRemovalKeepsItsSet) {
    const std::string dir = g_smbd->dir + "/A/removal";
    WriteFile(dir + "/r1.bin", std::string(5000, 'r'));
    WriteFile(dir + "/deep/r2.bin", std::string(5000, 'r'));
    ASSERT_NO_FATAL_FAILURE(norv::test::SearchDefault(m_gui.get(), g_smbd->Share("A") + "/removal"));
    ZOA_DupReport* report = m_gui->GetReport();
    ASSERT_EQ(report->GetDupSetCount(), 1u);
    auto shown = [&] { return norv::test::ShowsSetRows(m_gui.get(), 1); };
    m_gui->SelectNewestDuplicates();
    ASSERT_TRUE(shown());
    m_gui->DeleteDuplicates();
    ASSERT_TRUE(shown());
    ASSERT_EQ(report->GetSelectedFiles(), 1u);
    norv::test::ExecuteThroughPreview([&] { m_gui->ExecuteActions(); });

    EXPECT_TRUE(norv::test::FileExists(dir + "/r1.bin"));
    EXPECT_TRUE(norv::test::FileExists(dir + "/deep/r2.bin"));
    ASSERT_EQ(report->GetDupSetCount(), 1u);
    EXPECT_EQ(report->GetDupFiles(), 1u);
    EXPECT_EQ(report->GetSelectedFiles(), 1u);
    EXPECT_FALSE(m_gui->GetProcessErrorsButton()->isHidden());
    EXPECT_EQ(m_gui->GetDuplicatesLabel()->text().toStdString().rfind("Duplicates: 1 File, ", 0), 0u)
        << m_gui->GetDuplicatesLabel()->text().toStdString();
    EXPECT_TRUE(shown());
}

TEST_F(NetworkGuiTest, CancelingTheEnumerationOpensNoShareList) {
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(m_gui->GetUserConfig()->GetCommand("Default Profile", &profile));
    profile->GetInputs()->Clear();
    profile->AddInputDir("/tmp");
    bool picked = false;
    WhenModalOf<ZOA_NetEnumModeDlg>([](ZOA_NetEnumModeDlg* dialog) { dialog->accept(); });
    WhenModalOf<ZOA_NetEnumDlg>([](ZOA_NetEnumDlg* dialog) { dialog->reject(); });
    // The progress window closes itself only on its own poll, later than this check runs.
    QTimer* waiting = WhenModalOf<ZOA_SharesDlg>([&](ZOA_SharesDlg* dialog) {
        picked = true;
        dialog->reject();
    });
    m_gui->FindNetworkDuplicates();
    QTest::qWait(300);
    EXPECT_FALSE(picked);
    if (!picked) delete waiting;
    ASSERT_EQ(profile->GetInputs()->Count(), 1u);
    EXPECT_STREQ(profile->GetInputs()->GetHead()->GetName(), "/tmp");
    EXPECT_FALSE(m_gui->IsSearchRunning());
}

TEST_F(NetworkGuiTest, DriveIsRecordedOnlyWithTheRightPassword) {
    const std::string b = g_smbd->Share("B"), a = g_smbd->Share("A");
    const std::string& right = g_smbd->password;
    const std::string wrong = right + "-not";

    ConnectDrive("Z", b, g_smbd->user, wrong);
    EXPECT_TRUE(Drives().empty());
    ASSERT_FALSE(m_messages.Messages().isEmpty());
    EXPECT_TRUE(
        m_messages.Messages().last().startsWith("Message: Cannot connect to " + QString::fromStdString(b)))
        << m_messages.Messages().last().toStdString();

    ConnectDrive("Z", b, g_smbd->user, right);
    EXPECT_EQ(Drives(), std::vector<std::string>{b});
    // A wrong password right after the right one is refused too, and changes nothing.
    ConnectDrive("Y", b, g_smbd->user, wrong);
    EXPECT_EQ(Drives(), std::vector<std::string>{b});
    // A guest share as a guest; then B again in other letters comes first, not twice.
    ConnectDrive("", a, "", "");
    EXPECT_EQ(Drives(), (std::vector<std::string>{b, a}));
    std::string upper = b;
    std::transform(upper.begin() + 6, upper.end(), upper.begin() + 6, ::toupper);
    ConnectDrive("W", upper, g_smbd->user, right);
    EXPECT_EQ(Drives(), (std::vector<std::string>{b, a}));
    m_gui->GetUserConfig()->GetNetDisks()->MoveDiskToHead(
        m_gui->GetUserConfig()->GetNetDisks()->GetTail()->GetData()->GetDiskId());
    EXPECT_EQ(Drives(), (std::vector<std::string>{a, b}));
    ConnectDrive("W", upper, g_smbd->user, right);
    EXPECT_EQ(Drives(), (std::vector<std::string>{b, a}));
    ZOA_NetDisk* disk = nullptr;
    ASSERT_TRUE(m_gui->GetUserConfig()->GetNetDisks()->GetDiskNoCase(b.c_str(), &disk));
    EXPECT_STREQ(disk->GetDriveLetter(), "W");
    EXPECT_STREQ(disk->GetPassword(), right.c_str());
    EXPECT_EQ(disk->GetStatus(), 1u);

    // The window saves the configuration when it goes: the password is there, 0600, and nowhere else.
    const std::string config = m_gui->GetUserConfig()->GetConfigFileName();
    m_gui.reset();
    struct stat st {};
    ASSERT_EQ(stat(config.c_str(), &st), 0) << config;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const std::string& file : FilesHolding(m_home.path(), right))
        EXPECT_EQ(file, config) << "the password is in " << file;
    OpenWindow();
    ASSERT_TRUE(m_gui->GetUserConfig()->GetNetDisks()->GetDiskNoCase(b.c_str(), &disk));
    EXPECT_STREQ(disk->GetPassword(), right.c_str());
    EXPECT_STREQ(disk->GetUserName(), g_smbd->user.c_str());
}

TEST_F(NetworkGuiTest, ShareWithAnAccountInItsPathIsRefused) {
    bool refused = false;
    WhenModalOf<ZOA_ConnectNetworkDriveDlg>([&](ZOA_ConnectNetworkDriveDlg* dialog) {
        for (const char* share : {"smb://someone:secret@127.0.0.1/A", "//127.0.0.1", "/local/dir"}) {
            dialog->GetShareEdit()->setText(share);
            dialog->accept();
            refused = dialog->isVisible();
            if (!refused) return;
        }
        dialog->reject();
    });
    m_gui->ConnectNetworkDrive();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(Drives().empty());
    EXPECT_EQ(m_messages.Messages().size(), 3);
}

} // namespace
