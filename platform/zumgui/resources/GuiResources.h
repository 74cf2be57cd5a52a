// Our drawn icons (SVG under ":/images/<name>_16px.png" and "_32px.png") live in the static GUI
// library's resources; programs and tests call this once before they show a widget.
#pragma once

void ZUM_InitGuiResources();
