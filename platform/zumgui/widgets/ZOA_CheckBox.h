// The check button of the dialogs' option rows.
#pragma once

#include <QCheckBox>

class ZOA_CheckBox : public QCheckBox {
public:
    explicit ZOA_CheckBox(QWidget* parent) : QCheckBox(parent) {}
};
