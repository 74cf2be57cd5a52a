// A small modal dialog of labelled one-line entries (names, titles).
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QLineEdit;
class QVBoxLayout;
class QFormLayout;

class ZOA_EntryDlg : public QDialog {
public:
    ZOA_EntryDlg(QWidget* parent, const char* title);

    // Adds an entry row; maxLength counts characters (0: no limit). Returns its index.
    int AddEntry(const char* label, const char* text, uint32_t maxLength);
    // The entry's text as UTF-8 into buffer[capacity], cut at a whole character. 1 when it fit.
    int GetEntryValue(uint32_t index, char* buffer, uint32_t capacity) const;
    QLineEdit* GetEntry(uint32_t index) const {
        return index < m_entries.size() ? m_entries[index] : nullptr;
    }

private:
    QFormLayout* m_form;
    std::vector<QLineEdit*> m_entries;
};
