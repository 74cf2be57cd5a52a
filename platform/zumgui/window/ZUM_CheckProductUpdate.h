// Presents a product update. Updates come from the system's package manager: this shows a
// notice for a version newer than the running one and downloads, runs and deletes nothing.
#pragma once

class QWidget;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_Update;

// 1 (also when the record is not newer and nothing is shown); 0 without a record.
int ZUM_CheckProductUpdate(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZUM_Update* update);
