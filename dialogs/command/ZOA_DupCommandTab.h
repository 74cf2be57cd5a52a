// A page of the search options dialog: fills itself from a command and writes itself back.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <QWidget>

class ZOA_DupCommand;

class ZOA_DupCommandTab : public QWidget, public ZOA_Object {
public:
    explicit ZOA_DupCommandTab(QWidget* parent) : QWidget(parent) { m_valid = 1; }

    // Whether the page may be accepted; a page accepts by default.
    virtual int ValidateTab() { return 1; }
    virtual int FillTab(ZOA_DupCommand* command) = 0;
    virtual int UpdateTab(ZOA_DupCommand* command) = 0;
};
