// Asks for the signature type of a hash run.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;

class ZOA_HashDlg : public QDialog {
public:
    explicit ZOA_HashDlg(QWidget* parent);

    // The chosen type into *type. 1.
    int GetSignatureType(uint32_t* type) const;
    QComboBox* GetTypeCombo() const { return m_types; }

private:
    QComboBox* m_types;
};
