// The modal progress window of a classification (charts, category filters): it follows the
// classifier's progress and closes by itself once the classifier leaves the running state.
// Cancel only ends the window; the caller stops a classifier that still runs.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
class ZOA_ViewClassifier;

class ZOA_FilterProgressDlg : public QDialog {
public:
    ZOA_FilterProgressDlg(QWidget* parent, ZOA_ViewClassifier* classifier);

    QProgressBar* GetProgressBar() const { return m_bar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Poll();

    ZOA_ViewClassifier* m_classifier;
    QProgressBar* m_bar;
    QTimer* m_timer;
};
