/*
 * The constructor builds the form, connects the two combo boxes and restores the remembered format
 * and type; from then on FormatChanged keeps the extension of the file name in step with the
 * format. One table, kFormats, feeds the combo box, the extension and the file chooser. The
 * advanced area exists only while it is open, so `options` carries its values between openings and
 * GetData copies them out of an open area first. A caller runs InitDialog before exec, since it
 * sets the defaults in `options`, and GetData after it.
 */
#include "dialogs/shared/ZOA_DupSaveReportDlg.h"

#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zumgui/text/GuiMessage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// `id` is the number kept in the combo data and in the user configuration. A null `caption` and
// `filter` mark a format that has no file to choose.
struct Format {
    uint32_t id;
    const char* text;
    const char* icon;
    const char* ext;
    const char* caption;
    const char* filter;
};
// The order here is the order in the combo box, and it differs from the ids: id 9 sits at index 2.
// Look entries up by id, not by position. The first entry is what a new dialog shows, and it
// matches the ".html" of the default file name.
const Format kFormats[] = {
    {0, "HTML Format", ":/images/file_html_16px.png", "html", "Save HTML Report", "HTML Files (*.html)"},
    {6, "PDF Format", ":/images/file_pdf_16px.png", "pdf", "Save PDF Report", "PDF Files (*.pdf)"},
    {9, "Excel Format", ":/images/file_excel_16px.png", "xlsx", "Save Excel Report", "Excel Files (*.xlsx)"},
    {1, "Text Format", ":/images/file_text_16px.png", "txt", "Save Text Report", "Text Files (*.txt)"},
    {2, "CSV Format", ":/images/file_csv_16px.png", "csv", "Save CSV Report", "CSV Files (*.csv)"},
    {5, "XML Format", ":/images/file_xml_16px.png", "xml", "Save XML Report", "XML Files (*.xml)"},
    {3, "KVR Format", ":/images/vormtk_16px.png", "kvr", "Save Norvale Report", "Report Files (*.kvr)"},
    {4, "SQL Database", ":/images/database_16px.png", "sql", nullptr, nullptr},
};

const Format* FindFormat(uint32_t id) {
    for (const Format& f : kFormats)
        if (f.id == id) return &f;
    return nullptr;
}

// Falls back to the system disk when there is no user directory. Trailing slashes go because the
// constructor appends "/" and a name: "/home/u//" becomes "/home/u", while a lone "/" is kept.
std::string UserDir() {
    char dir[4096] = {};
    if (!ZOA_GetUserDir(dir, sizeof dir)) ZOA_GetSystemDisk(dir, sizeof dir);
    std::string text = dir;
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

QToolButton* Button(QWidget* parent, const char* text, const char* icon, int minWidth) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setMinimumWidth(minWidth);
    b->setFixedHeight(24);
    if (icon) {
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

} // namespace

ZOA_DupSaveReportDlg::ZOA_DupSaveReportDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                           int offerSql)
    : QDialog(parent), m_config(config), m_user(user) {
    // Until InitDialog runs, this gives an empty title and no compression.
    std::memset(&options, 0, sizeof options);
    setModal(true);
    setWindowTitle("Save Duplicate Files Report");
    // The layout is a member, not a heap object. It is destroyed before the QDialog base and
    // detaches itself, so Qt does not delete it a second time.
    setLayout(&m_mainLayout);
    m_grid = new QGridLayout;
    m_mainLayout.addLayout(m_grid);

    auto* fileLabel = new QLabel("File Name:", this);
    fileLabel->setFixedSize(100, 24);
    m_file = new QLineEdit(this);
    m_file->setFixedHeight(24);
    m_file->setMaxLength(2048);
    char when[260] = {};
    ZOA_GetDateTimeStringEx(when, sizeof when, "-", "");
    m_file->setText(QString::fromUtf8((UserDir() + "/Duplicate Files Report " + when + ".html").c_str()));
    m_browse = new QToolButton(this);
    m_browse->setText("...");
    m_browse->setFixedSize(24, 24);
    m_browse->setToolTip("Browse Report File Name");
    connect(m_browse, &QToolButton::clicked, this, &ZOA_DupSaveReportDlg::BrowseFileName);
    m_grid->addWidget(fileLabel, 0, 0);
    m_grid->addWidget(m_file, 0, 1);
    m_grid->addWidget(m_browse, 0, 2);

    auto* formatLabel = new QLabel("Report Format:", this);
    formatLabel->setFixedHeight(24);
    m_format = new QComboBox(this);
    m_format->setFixedHeight(24);
    m_format->setMaxVisibleItems(20);
    // The database entry is left out when `offerSql` is 0. Ids are stored as qulonglong, the type
    // that CurrentFormat reads back and findData is given.
    for (const Format& f : kFormats)
        if (f.id != 4 || offerSql)
            m_format->addItem(QIcon(f.icon), f.text, QVariant::fromValue(qulonglong(f.id)));
    m_grid->addWidget(formatLabel, 1, 0);
    m_grid->addWidget(m_format, 1, 1, 1, 2);

    auto* typeLabel = new QLabel("Report Type:", this);
    typeLabel->setFixedHeight(24);
    m_type = new QComboBox(this);
    m_type->setFixedHeight(24);
    m_type->addItem(QIcon(":/images/select_16px.png"), "Short Summary Report",
                    QVariant::fromValue(qulonglong(0)));
    m_type->addItem(QIcon(":/images/chart_16px.png"), "Compact Duplicate Files Report",
                    QVariant::fromValue(qulonglong(1)));
    m_type->addItem(QIcon(":/images/reports_16px.png"), "Detailed Duplicate Files Report",
                    QVariant::fromValue(qulonglong(5)));
    m_grid->addWidget(typeLabel, 2, 0);
    m_grid->addWidget(m_type, 2, 1, 1, 2);
    // The first free grid row, where AdvancedOptions puts its area.
    m_nextRow = 3;

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(14);
    m_mainLayout.addWidget(line);
    auto* row = new QHBoxLayout;
    m_advancedButton = Button(this, "Show Advanced Options", ":/images/arrow_down_16px.png", 150);
    connect(m_advancedButton, &QToolButton::clicked, this, &ZOA_DupSaveReportDlg::AdvancedOptions);
    m_save = Button(this, "Save", ":/images/save_16px.png", 60);
    connect(m_save, &QToolButton::clicked, this, &ZOA_DupSaveReportDlg::Accept);
    m_cancel = Button(this, "Cancel", nullptr, 60);
    connect(m_cancel, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_advancedButton);
    row->addStretch();
    row->addWidget(m_save);
    row->addWidget(m_cancel);
    m_mainLayout.addLayout(row);

    // Connected after filling, so that filling does not rewrite the default name.
    connect(m_format, &QComboBox::currentIndexChanged, this, &ZOA_DupSaveReportDlg::FormatChanged);
    connect(m_type, &QComboBox::currentIndexChanged, this, &ZOA_DupSaveReportDlg::ModeChanged);
    // 0xFFFFFFFF is treated as nothing remembered. A remembered format that is not in the list,
    // such as 4 when the database is not offered, is not found and the first entry stays selected.
    if (m_user && m_user->GetLastRepFormat() != 0xFFFFFFFFu) {
        const int i = m_format->findData(QVariant::fromValue(qulonglong(m_user->GetLastRepFormat())));
        if (i >= 0) {
            m_format->setCurrentIndex(i);
            // Called directly because setCurrentIndex emits no signal when the index is unchanged,
            // as with the first entry. When the signal did fire, the second call just puts the
            // same extension on again.
            FormatChanged(i);
        }
    }
    if (m_user && m_user->GetLastRepMode() != 0xFFFFFFFFu) {
        const int i = m_type->findData(QVariant::fromValue(qulonglong(m_user->GetLastRepMode())));
        if (i >= 0) {
            m_type->setCurrentIndex(i);
            ModeChanged(i);
        }
    }
    m_save->setFocus();
    // The height with the advanced area closed; AdvancedOptions returns to the same size when it
    // hides the area.
    setFixedSize(380, 158);
}

uint32_t ZOA_DupSaveReportDlg::CurrentFormat() const {
    return uint32_t(m_format->currentData().toULongLong());
}

uint32_t ZOA_DupSaveReportDlg::CurrentMode() const {
    return uint32_t(m_type->currentData().toULongLong());
}

int ZOA_DupSaveReportDlg::InitDialog(ZOA_DupReport* report) {
    // A null report or title gives an empty string, for which AskReportSave puts in its default
    // title. A longer title is cut to the buffer.
    std::snprintf(options.title, sizeof options.title, "%s",
                  report && report->GetReportTitle() ? report->GetReportTitle() : "");
    options.maxSets = 10000;
    options.compress = 0;
    return 1;
}

// Formats 3 and 4 give mode 5 whatever type is selected; the others give the selected type. So KVR
// with "Short Summary Report" selected still yields 5.
int ZOA_DupSaveReportDlg::GetData(unsigned long* format, unsigned long* mode, char* file,
                                  unsigned long size) {
    // A closed area needs no copy: its values went into `options` when it was hidden.
    if (m_advanced) m_advanced->GetData(CurrentFormat(), CurrentMode(), &options);
    *format = CurrentFormat();
    *mode = *format == 3 || *format == 4 ? 5 : CurrentMode();
    if (file && size) {
        // Emptied first, so an empty field gives an empty string rather than what the caller's
        // buffer held.
        file[0] = '\0';
        const QByteArray name = m_file->text().toUtf8();
        if (!name.isEmpty()) ZOA_NormalizePath(name.constData(), file, size, 1);
    }
    return 1;
}

void ZOA_DupSaveReportDlg::FormatChanged(int) {
    if (m_file->text().isEmpty()) return;
    const uint32_t format = CurrentFormat();
    const Format* f = FindFormat(format);
    if (!f) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSaveReportDlg::FormatChanged: unsupported report fromat - %lu",
                   static_cast<unsigned long>(format));
        return;
    }
    char path[4096] = {};
    ZOA_NormalizePath(m_file->text().toUtf8().constData(), path, sizeof path, 1);
    std::string name = path;
    // `ext` points into `path` just past the dot, so `ext - path` is the length up to and
    // including the dot. For "/home/u/Report.html" that is 15: the name is cut to
    // "/home/u/Report." and "pdf" makes it "/home/u/Report.pdf". A name without an extension gets
    // a dot first, and one that already ends in a dot does not get a second.
    const char* ext = ZOA_GetExtension(path);
    if (ext && *ext)
        name.resize(size_t(ext - path));
    else if (name.empty() || name.back() != '.')
        name += '.';
    name += f->ext;
    m_file->setText(QString::fromUtf8(name.c_str()));
    // A database save has no target file, so the name and its chooser are disabled until another
    // format is picked.
    m_file->setEnabled(format != 4);
    m_browse->setEnabled(format != 4);
    if (m_advanced) m_advanced->FormatChanged(format, CurrentMode());
}

void ZOA_DupSaveReportDlg::ModeChanged(int) {
    if (m_advanced) m_advanced->ModeChanged(CurrentFormat(), CurrentMode());
}

void ZOA_DupSaveReportDlg::BrowseFileName() {
    const Format* f = FindFormat(CurrentFormat());
    // The database format is in the table but has a null filter, so it ends here too.
    if (!f || !f->filter) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupSaveReportDlg::BrowseFileName: unsupported report fromat - %ld",
                   static_cast<long>(CurrentFormat()));
        return;
    }
    QString filter = f->filter;
    // Saving asks before it replaces a file (the name may still change): the chooser does not.
    const QString name = QFileDialog::getSaveFileName(this, f->caption, QString::fromUtf8(UserDir().c_str()),
                                                      filter, &filter, QFileDialog::DontConfirmOverwrite);
    // A cancelled chooser returns an empty name, and the field keeps its text.
    if (name.isEmpty()) return;
    char path[4096] = {};
    ZOA_NormalizePath(name.toUtf8().constData(), path, sizeof path, 0);
    m_file->setText(QString::fromUtf8(path));
}

// Toggles the area. The button's text and icon and the dialog's fixed size change together with
// it, since a fixed-size dialog would not grow by itself.
void ZOA_DupSaveReportDlg::AdvancedOptions() {
    if (!m_advanced) {
        m_advanced = new ZOA_DupSaveReportOptions(this);
        m_grid->addWidget(m_advanced, int(m_nextRow), 0, 2, 3);
        setFixedSize(380, 246);
        m_advancedButton->setIcon(QIcon(":/images/arrow_up_16px.png"));
        m_advancedButton->setText("Hide Advanced Options");
        // Fills the new widgets from `options`, replacing the values they were built with and
        // bringing back what was entered before the area was last hidden.
        m_advanced->SetData(CurrentFormat(), CurrentMode(), &options);
    } else {
        // Has to come before the delete, or the edits would be lost with the widgets.
        m_advanced->GetData(CurrentFormat(), CurrentMode(), &options);
        delete m_advanced;
        // FormatChanged, ModeChanged and GetData test this pointer to see whether the area is
        // open.
        m_advanced = nullptr;
        m_advancedButton->setIcon(QIcon(":/images/arrow_down_16px.png"));
        m_advancedButton->setText("Show Advanced Options");
        setFixedSize(380, 158);
    }
}

void ZOA_DupSaveReportDlg::Accept() {
    // An empty name keeps the dialog open, except for a database save, which needs none.
    if (m_file->text().isEmpty() && CurrentFormat() != 4) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message", "Please, specify a report file name.");
        return;
    }
    // Remembered on acceptance only, so Cancel leaves the earlier choice. The type is stored as
    // selected, not as the 5 that GetData gives for formats 3 and 4.
    if (m_user) {
        m_user->SetLastRepFormat(CurrentFormat());
        m_user->SetLastRepMode(CurrentMode());
    }
    // Makes exec return Accepted, which AskReportSave requires before it reads anything.
    accept();
}
