// The share pickers of the network search say so when the search found no host, instead of
// showing an empty list.
#include "support/GuiTestApp.h"
#include "zum/net/ZOA_NetEnumManager.h"
#include "zumgui/network/ZOA_NetworkDlg.h"
#include "zumgui/network/ZOA_SharesDlg.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(NetworkDlgTest, AnEmptySearchSaysNoHostWasFound) {
    // Runs the same checks on both pickers through the base class: 0 builds ZOA_SharesDlg and 1
    // builds ZOA_NetworkDlg. The number is printed with some failures to tell which one broke.
    for (int network = 0; network < 2; ++network) {
        ZOA_NetEnumManager manager;
        std::unique_ptr<ZOA_SharesDlg> dialog =
            network
                ? std::make_unique<ZOA_NetworkDlg>(nullptr, nullptr, nullptr, &manager, "", "Search", "Find")
                : std::make_unique<ZOA_SharesDlg>(nullptr, nullptr, nullptr, &manager, "", "Search", "Find");
        // Finding no host is not a failure, so filling still returns 1. The single row is only a
        // message: it has no check box, and the accept button stays off.
        ASSERT_EQ(dialog->FillDialog(), 1);
        QTreeWidget* tree = dialog->GetTree();
        ASSERT_EQ(tree->topLevelItemCount(), 1) << network;
        EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "No servers detected on the network.");
        EXPECT_FALSE(tree->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(dialog->GetAcceptButton()->isEnabled());

        // Filling again after a host was added must replace the message, not append to it, so the
        // count stays 1. The tree pointer taken earlier is still used, so the widget has to
        // survive a refill.
        ZOA_NetEnumServer* server = manager.AddServer("nas.local");
        manager.AddShare(server, "//nas.local/Photos", "Photos", 1);
        ASSERT_EQ(dialog->FillDialog(), 1);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_TRUE(tree->topLevelItem(0)->text(0).contains("nas.local")) << network;
        EXPECT_TRUE(dialog->GetAcceptButton()->isEnabled());
    }
}

} // namespace
