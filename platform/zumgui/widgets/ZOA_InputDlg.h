// A one-line input dialog. Kind 1 asks for a directory and offers a chooser beside the line;
// kind 0 asks for plain text.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

class ZOA_InputDlg : public QDialog {
public:
    // kind: 1 a directory (with a browse button), 0 text; required: 1 when Ok needs a value.
    ZOA_InputDlg(QWidget* parent, const char* title, uint32_t kind, uint32_t required);

    int FillDialog(const char* text);
    // The value as UTF-8 into buffer[capacity]; 1 when a value was copied whole (flags unused).
    int GetInputValue(char* buffer, uint32_t capacity, uint32_t flags) const;
    QLineEdit* GetLineEdit() const { return m_edit; }

private:
    void Browse();
    void TryAccept();

    QLineEdit* m_edit;
    uint32_t m_required;
};
