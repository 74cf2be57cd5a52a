// Builds the tool of a side-bar pane's view mode. The side bar hands it to each pane, so that the
// pane knows its tools only by their base and none of them includes it back.
#pragma once

#include <cstdint>

class ZOA_MultiView;
class ZOA_MultiViewTool;

namespace norv {

// The tool of viewMode with pane as its parent; null for a mode without a tool.
ZOA_MultiViewTool* CreatePaneTool(ZOA_MultiView* pane, uint32_t viewMode);

} // namespace norv
