// Compares files byte by byte against the first one of a list and shows, for each, whether it
// is identical or where it first differs.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <QDialog>

class QTreeWidget;

class ZOA_FileCompareDlg : public QDialog {
public:
    explicit ZOA_FileCompareDlg(QWidget* parent);

    // Compares the listed paths (item names); 0 with a message when fewer than two are given.
    int CompareFiles(ZOA_List<uint32_t>* files);
    QTreeWidget* GetView() const { return m_view; }

    // The comparison of two files: "Identical", "Differs at byte N", "Different sizes" or why a
    // file cannot be read.
    static QString CompareTwo(const char* first, const char* second);

private:
    QTreeWidget* m_view;
};
