// A modal pick-one list: each field of a configuration object is one choice, shown by its name
// with the field's value (a count) beside it. The report database window offers the values
// present in its reports' headers this way.
#pragma once

#include <QDialog>

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;
class ZOA_ConfigObj;

class ZOA_ListDlg : public QDialog {
    Q_OBJECT
public:
    ZOA_ListDlg(QWidget* parent, const char* title, const char* icon);

    // One row per field of object, in its order; 1.
    int UpdateDialog(ZOA_ConfigObj* object);
    // The chosen name as UTF-8 into buffer[capacity] (cut at a whole character); 0 when none was
    // chosen or it did not fit.
    int GetData(char* buffer, uint32_t capacity) const;
    QTreeWidget* GetList() const { return m_list; }

public slots:
    void ItemClicked(QTreeWidgetItem* item, int column);
    void Accept();

private:
    QTreeWidget* m_list;
    QByteArray m_chosen;
};
