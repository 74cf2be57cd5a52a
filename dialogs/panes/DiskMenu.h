// The context menu of a disk pane's reading: every disk first, then one entry a disk.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QContextMenuEvent;
class QWidget;

namespace norv {

// (text, disk id); the first entry stands for every disk.
using DiskMenuItems = std::vector<std::pair<QString, uint32_t>>;

// Shows the menu where the event happened (at the cursor without one) and runs the choice before it
// returns: all() for the first entry, one(action) for a disk, whose id is the action's data.
void ExecDiskMenu(QWidget* owner, const DiskMenuItems& entries, QContextMenuEvent* event,
                  const std::function<void()>& all, const std::function<void(QAction*)>& one);

} // namespace norv
