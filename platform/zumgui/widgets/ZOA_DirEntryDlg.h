// Asks for one directory: a line with completion from the file system, a chooser beside it, Ok
// and Cancel. Ok takes only a full path; with ZOA_DIR_ENTRY_EXISTING only a directory that exists.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

inline constexpr uint32_t ZOA_DIR_ENTRY_EXISTING = 0x1;

class ZOA_DirEntryDlg : public QDialog {
public:
    // initialDir: the text the line starts with (null: empty).
    ZOA_DirEntryDlg(QWidget* parent, const char* title, const char* initialDir, uint32_t flags);

    // The chosen directory as UTF-8 into buffer[capacity], without a trailing '/' (except for
    // "/" itself). Nonzero only when one was chosen and it fit whole.
    int GetData(char* buffer, uint32_t capacity) const;
    QLineEdit* GetLineEdit() const { return m_edit; }

private:
    void Browse();
    void TryAccept();
    QString Chosen() const;

    QLineEdit* m_edit;
    uint32_t m_flags;
};
