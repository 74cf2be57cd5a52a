// Looks shared by the dialogs of this library.
#pragma once

class QComboBox;
class QWidget;

namespace norv {

// Selection look of the dialogs' lists and trees.
inline constexpr const char* kTreeSelectionStyle =
    "QTreeWidget { selection-color: black; selection-background-color: qlineargradient(x1: 0, y1: 0, x2: 0, "
    "y2: 1, stop: 0.0 #b0c8d8, stop: 0.06 #dae8f4, stop: 0.87 #dae8f4, stop: 1.0 #b0c8d8); }";
inline constexpr const char* kTreeViewSelectionStyle =
    "QTreeView { selection-color: black; selection-background-color: qlineargradient(x1: 0, y1: 0, x2: 0, "
    "y2: 1, stop: 0.0 #b0c8d8, stop: 0.06 #dae8f4, stop: 0.87 #dae8f4, stop: 1.0 #b0c8d8); }";
// Flat look of the small tool buttons where the desktop's style does not draw them.
inline constexpr const char* kToolButtonStyle =
    "QToolButton { border: 1px solid #88A4B8; border-radius: 2px; background-color: qlineargradient(x1: 0, "
    "y1: 0, x2: 0, y2: 1, stop: 0.0 #f8fdff, stop: 0.5 #d8dddf, stop: 0.7 #d8dddf, stop: 1.0 #f8fdff); } "
    "QToolButton:hover { background-color: #f4f8fd; } QToolButton:disabled { background-color: #d0d0d0; "
    "border: 1px solid #a0a0a0; }";

// Makes the item whose data equals value current; 0 (current item kept) when none has it.
int SelectComboData(QComboBox* combo, unsigned value);

// A directory chosen by the user, normalised, as UTF-8 in buffer[capacity] (the start directory is
// the user's directory, or the system disk); 0 when the chooser was cancelled.
int ChooseDirectory(QWidget* parent, const char* caption, char* buffer, unsigned capacity);

} // namespace norv
