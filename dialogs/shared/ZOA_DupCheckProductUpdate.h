// The desktop program's product-update entry: a record of operation 3, 4 or 5 describes an
// update to present; every other operation needs nothing here.
#pragma once

class QWidget;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_Update;

// ZUM_CheckProductUpdate's result for operations 3-5; 1 (nothing done) for the others.
int ZOA_DupCheckProductUpdate(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZUM_Update* update);
