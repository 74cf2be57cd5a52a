// The reports of one type stored in the report database, to choose one to open: date, time,
// host, title and stored file count, newest first. It reads the list once (FillDialog) and
// changes nothing in the database; the caller reads the choice after an accepted exec.
#pragma once

#include "zum/sql/ZOA_SqlReportInfo.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_ConfigObj;
class ZOA_SqlManager;
class ZOA_SqlReporter;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_SqlReportsDlg : public QDialog {
    Q_OBJECT
public:
    // The pointers are kept, not owned; sql must be connected before FillDialog.
    ZOA_SqlReportsDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                      ZOA_SqlManager* sql, ZOA_SqlReporter* reporter, uint32_t reportType);

    // One row per complete report of the type; 0 when the database cannot be read.
    int FillDialog();
    // The chosen report; null until one was opened.
    const ZOA_SqlReportInfo* GetChosenReport() const { return resultFlag == 0 ? &chosen : nullptr; }

    // 0 when the user opened a report (chosen holds it); 1 otherwise.
    int resultFlag = 1;
    ZOA_SqlReportInfo chosen;

    QTreeWidget* GetList() const { return m_list; }
    QToolButton* GetOpenButton() const { return m_open; }
    ZOA_SqlReporter* GetReporter() const { return m_reporter; }
    uint32_t GetReportType() const { return m_reportType; }

public slots:
    void Open();
    void ItemDoubleClicked(QTreeWidgetItem* item, int column);
    void CurrentChanged();

private:
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_SqlManager* m_sql;
    ZOA_SqlReporter* m_reporter;
    uint32_t m_reportType;
    // The listed reports; each row carries its report id.
    std::vector<ZOA_SqlReportInfo> m_reports;
    QTreeWidget* m_list;
    QToolButton* m_open;
};
