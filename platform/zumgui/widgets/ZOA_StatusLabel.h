// The caption line of the dialogs: an icon and a text whose look follows a status kind
// (0 plain, 1 success, 2 and 4 busy, 3 information, 5 error).
#pragma once

#include <QFrame>

#include <cstdint>

class QLabel;

class ZOA_StatusLabel : public QFrame {
public:
    explicit ZOA_StatusLabel(QWidget* parent);

    // Shows text (UTF-8) in the look of kind. 1.
    int SetStatusString(uint32_t kind, const char* text);
    // The text draws bold (the default) or plain.
    void SetBoldFont(int bold);
    uint32_t GetStatusKind() const { return m_kind; }
    QString GetStatusText() const;

private:
    QLabel* m_icon;
    QLabel* m_text;
    uint32_t m_kind = 0;
};
