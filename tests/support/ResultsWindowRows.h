// What the results window's set view shows, for the tests of its filters.
#pragma once

#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/DupSetRows.h"

#include <set>
#include <string>

namespace norv::test {

// The extensions of the first file of every set row the window shows.
inline std::set<std::string> ShownExtensions(ZOA_DupResultsDlg* window) {
    std::set<std::string> shown;
    ZOA_DupView* view = window->GetDupView();
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const std::string name =
            norv::SetOfRow(view->topLevelItem(i))->GetFileList()->GetHead()->GetData()->GetName();
        shown.insert(name.substr(name.rfind('.') + 1));
    }
    return shown;
}

} // namespace norv::test
