/*
 * Edits the user configuration on tabbed pages that are built from tables. BuildPages makes a
 * widget for each option of the requested pages and records it as a Row with its getter and
 * setter. FillDialog loads the values through the getters, and UpdateConfig writes back the rows
 * whose value differs from what FillDialog showed. FillDialog therefore has to run before
 * UpdateConfig, which the caller calls after Ok. Values travel as text between configuration and
 * widget, whatever the option's kind.
 */
#include "zumgui/window/ZUM_OptionsDlg.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_ConfigUser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <string>

namespace norv {
// How an option is edited (outside the unnamed namespace: the dialog's rows keep it).
enum class OptionKind { Check, Number, Port, Text, Secret };
} // namespace norv

namespace {

using norv::OptionKind;

// The options of the fixed pages: page flag, label, kind, and how to read and write the value
// (numbers and switches as integers, texts as UTF-8).
struct OptionRow {
    // One page bit, the same as a flag in kPages; BuildPages puts the option on that page.
    uint32_t page;
    // Also the key by which OptionSwitches names the option: a label changed here has to change
    // there too.
    const char* label;
    OptionKind kind;
    std::function<QString(ZUM_ConfigUser&)> get;
    std::function<void(ZUM_ConfigUser&, const QString&)> set;
};

// Expands to two lambdas with a comma between them, and so fills both get and set of an OptionRow.
// Text that is not a number is written as 0.
#define NORV_NUM(getter, setter, type)                                                                       \
    [](ZUM_ConfigUser& u) { return QString::number(u.getter()); },                                           \
        [](ZUM_ConfigUser& u, const QString& v) { u.setter(static_cast<type>(v.toULongLong())); }
// The setter receives a pointer into a temporary that lives only until the call returns.
#define NORV_TEXT(getter, setter)                                                                            \
    [](ZUM_ConfigUser& u) { return QString::fromUtf8(u.getter()); },                                         \
        [](ZUM_ConfigUser& u, const QString& v) { u.setter(v.toUtf8().constData()); }

// Built at the first call and shared afterwards. Within a page the options appear in the order of
// this table.
const std::vector<OptionRow>& OptionRows() {
    static const std::vector<OptionRow> rows = {
        {0x01, "Maximum Log Messages", OptionKind::Number,
         NORV_NUM(GetMaxLogMessage, SetMaxLogMessage, uint32_t)},
        {0x01, "Check Free Memory", OptionKind::Check,
         NORV_NUM(GetCheckFreeMemory, SetCheckFreeMemory, uint32_t)},
        {0x01, "Minimum Free Memory (MB)", OptionKind::Number,
         NORV_NUM(GetMinFreeMemory, SetMinFreeMemory, uint32_t)},
        {0x01, "Check Free Disk Space", OptionKind::Check,
         NORV_NUM(GetCheckDiskSpace, SetCheckDiskSpace, uint32_t)},
        {0x01, "Minimum Free Disk Space (MB)", OptionKind::Number,
         NORV_NUM(GetMinDiskSpace, SetMinDiskSpace, uint32_t)},
        {0x01, "Maximum Errors per Task", OptionKind::Number,
         NORV_NUM(GetMaxTotalErrors, SetMaxTotalErrors, uint32_t)},
        {0x02, "Maximum Report Files", OptionKind::Number,
         NORV_NUM(GetMaxReportFiles, SetMaxReportFiles, uint32_t)},
        {0x02, "Maximum Excel Levels", OptionKind::Number,
         NORV_NUM(GetMaxExcelLevels, SetMaxExcelLevels, uint32_t)},
        {0x02, "Save Compressed Reports", OptionKind::Check,
         NORV_NUM(GetSaveCompressedReports, SetSaveCompressedReports, int)},
        {0x02, "Save File Categories", OptionKind::Check,
         NORV_NUM(GetSaveCategories, SetSaveCategories, int)},
        {0x04, "Enable E-mail", OptionKind::Check, NORV_NUM(GetEnableEmail, SetEnableEmail, int)},
        {0x04, "SMTP Server", OptionKind::Text, NORV_TEXT(GetEmailServer, SetEmailServer)},
        {0x04, "SMTP Port", OptionKind::Port, NORV_NUM(GetEmailServerPort, SetEmailServerPort, uint16_t)},
        {0x04, "Use a Secure Connection", OptionKind::Check,
         NORV_NUM(GetEmailSecureConnect, SetEmailSecureConnect, uint32_t)},
        {0x04, "Log On to the Server", OptionKind::Check, NORV_NUM(GetEmailLogin, SetEmailLogin, int)},
        {0x04, "Account", OptionKind::Text, NORV_TEXT(GetEmailAccount, SetEmailAccount)},
        {0x04, "Password", OptionKind::Secret, NORV_TEXT(GetEmailPassword, SetEmailPassword)},
        {0x04, "Sender Address", OptionKind::Text, NORV_TEXT(GetEmailAddress, SetEmailAddress)},
        {0x08, "Enable Database Export", OptionKind::Check, NORV_NUM(GetEnableOdbc, SetEnableOdbc, int)},
        {0x08, "ODBC Data Source", OptionKind::Text, NORV_TEXT(GetOdbcDataSource, SetOdbcDataSource)},
        {0x08, "Database User", OptionKind::Text, NORV_TEXT(GetOdbcUser, SetOdbcUser)},
        {0x08, "Database Password", OptionKind::Secret, NORV_TEXT(GetOdbcPassword, SetOdbcPassword)},
        {0x08, "Maximum Reports in Database", OptionKind::Number,
         NORV_NUM(GetMaxReportsInDatabase, SetMaxReportsInDatabase, uint32_t)},
        {0x10, "Save Error Log", OptionKind::Check, NORV_NUM(GetSaveErrorLog, SetSaveErrorLog, int)},
        {0x10, "Error Log Directory", OptionKind::Text,
         NORV_TEXT(GetErrorLogDirectory, SetErrorLogDirectory)},
        {0x10, "Save Task Log", OptionKind::Check, NORV_NUM(GetSaveTaskLog, SetSaveTaskLog, int)},
        {0x10, "Task Log Directory", OptionKind::Text, NORV_TEXT(GetTaskLogDirectory, SetTaskLogDirectory)},
        {0x10, "Save Message Log", OptionKind::Check, NORV_NUM(GetSaveMessageLog, SetSaveMessageLog, int)},
        {0x10, "Message Log Directory", OptionKind::Text,
         NORV_TEXT(GetMessageLogDirectory, SetMessageLogDirectory)},
        {0x40, "Server Host", OptionKind::Text, NORV_TEXT(GetConnectHostName, SetConnectHostName)},
        {0x40, "Server User", OptionKind::Text, NORV_TEXT(GetConnectUserName, SetConnectUserName)},
        {0x40, "Server Password", OptionKind::Secret, NORV_TEXT(GetConnectPassword, SetConnectPassword)},
        {0x40, "Server Port", OptionKind::Port,
         NORV_NUM(GetConnectControlPort, SetConnectControlPort, uint16_t)},
        {0x80, "Proxy Server", OptionKind::Text, NORV_TEXT(GetProxyServer, SetProxyServer)},
        {0x80, "Proxy Port", OptionKind::Port, NORV_NUM(GetProxyPort, SetProxyPort, uint16_t)},
    };
    return rows;
}

#undef NORV_NUM
#undef NORV_TEXT

// Fields that mean something only while a switch is on; they are disabled while it is off.
struct OptionSwitch {
    // The label of a check box option; FindOption looks it up among the rows built.
    const char* option;
    std::vector<const char*> fields;
};

// A field may stand under several switches and is enabled only while those shown are all on.
// "Account" and "Password" need both "Enable E-mail" and "Log On to the Server".
const std::vector<OptionSwitch>& OptionSwitches() {
    static const std::vector<OptionSwitch> switches = {
        {"Check Free Memory", {"Minimum Free Memory (MB)"}},
        {"Check Free Disk Space", {"Minimum Free Disk Space (MB)"}},
        {"Enable E-mail",
         {"SMTP Server", "SMTP Port", "Use a Secure Connection", "Log On to the Server", "Account",
          "Password", "Sender Address"}},
        {"Log On to the Server", {"Account", "Password"}},
        {"Enable Database Export",
         {"ODBC Data Source", "Database User", "Database Password", "Maximum Reports in Database"}},
        {"Save Error Log", {"Error Log Directory"}},
        {"Save Task Log", {"Task Log Directory"}},
        {"Save Message Log", {"Message Log Directory"}},
    };
    return switches;
}

struct PageSpec {
    uint32_t flag;
    const char* title;
};

// The order of the tabs. Flag 0x20 has no entries in OptionRows: BuildPages fills that page from
// the user's advanced options.
constexpr PageSpec kPages[] = {{0x01, "General"}, {0x02, "Reports"},  {0x04, "E-mail"}, {0x08, "Database"},
                               {0x10, "Logs"},    {0x20, "Advanced"}, {0x40, "Server"}, {0x80, "Network"}};

} // namespace

// One shown option: its widget, the text FillDialog put there, and how to write it back.
struct ZUM_OptionsDlg::Row {
    QString label;
    // Decides which class the widget is cast to, so it must match the widget BuildPages made:
    // QCheckBox for Check, QSpinBox for Number and Port, QLineEdit for the rest.
    norv::OptionKind kind;
    QWidget* widget;
    // Empty until Show ran; UpdateConfig compares the current value with it.
    QString filled;
    std::function<QString(ZUM_ConfigUser&)> get;
    std::function<void(ZUM_ConfigUser&, const QString&)> set;

    // Gives the value in the form the setters parse: "1" or "0" for a switch, decimal digits for a
    // number, the plain text otherwise.
    QString Value() const {
        switch (kind) {
        case OptionKind::Check:
            return static_cast<QCheckBox*>(widget)->isChecked() ? "1" : "0";
        case OptionKind::Number:
        case OptionKind::Port:
            return QString::number(static_cast<QSpinBox*>(widget)->value());
        default:
            return static_cast<QLineEdit*>(widget)->text();
        }
    }
    void Show(const QString& value) {
        switch (kind) {
        case OptionKind::Check:
            // A stored 2 shows as ticked and reads back as "1". As filled becomes "1" too, the 2
            // stays in the configuration unless the user changes the box.
            static_cast<QCheckBox*>(widget)->setChecked(value.toLongLong() != 0);
            break;
        case OptionKind::Number:
        case OptionKind::Port:
            // A spin box holds an int, so larger values are capped before the cast: 5000000000
            // shows as 2147483647. The box's own range then limits it further, to 65535 for a
            // port.
            static_cast<QSpinBox*>(widget)->setValue(
                static_cast<int>(qMin<qulonglong>(value.toULongLong(), INT_MAX)));
            break;
        default:
            static_cast<QLineEdit*>(widget)->setText(value);
        }
        // What the widget shows now, so that a value it cannot hold whole is not written back.
        filled = Value();
    }
};

ZUM_OptionsDlg::ZUM_OptionsDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser* user, ZOA_ConfigObj*,
                               uint32_t pageFlags, uint32_t optionFlags)
    : QDialog(parent), m_user(user), m_pageFlags(pageFlags), m_optionFlags(optionFlags),
      m_tabs(new QTabWidget(this)) {
    setModal(true);
    setWindowTitle("Options");
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_tabs, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(box);
    // Comes before the loop below, because FindOption searches the rows that this call creates.
    BuildPages();
    for (const OptionSwitch& option : OptionSwitches())
        if (auto* check = qobject_cast<QCheckBox*>(FindOption(option.option)))
            connect(check, &QCheckBox::toggled, this, &ZUM_OptionsDlg::UpdateEnabledFields);
    // toggled is emitted only on a change, so the boxes that start unticked need this first pass
    // to disable their fields.
    UpdateEnabledFields();
    resize(560, 440);
}

// Works out each row's state afresh from the switches. With e-mail on and log-on off, "SMTP
// Server" is enabled while "Account" and "Password" are not. Disabled widgets keep their values,
// and UpdateConfig still writes those that were changed.
void ZUM_OptionsDlg::UpdateEnabledFields() {
    for (const Row& row : m_rows) {
        bool on = true;
        for (const OptionSwitch& option : OptionSwitches()) {
            const auto* box = qobject_cast<QCheckBox*>(FindOption(option.option));
            // The switch's page is not shown, so it does not restrict its fields.
            if (!box) continue;
            for (const char* field : option.fields)
                if (row.label == QString::fromUtf8(field)) on = on && box->isChecked();
        }
        row.widget->setEnabled(on);
        // The label in front of a field is a widget of its own and has to be greyed with it. Check
        // boxes fill a whole form row and have no such label.
        if (auto* form = qobject_cast<QFormLayout*>(row.widget->parentWidget()->layout()))
            if (QWidget* label = form->labelForField(row.widget)) label->setEnabled(on);
    }
}

// Defined here, where Row is a complete type, as destroying m_rows needs it.
ZUM_OptionsDlg::~ZUM_OptionsDlg() = default;

// Makes one tab per requested page, in the order of kPages, and adds a Row for each widget. The
// values are still unset afterwards; FillDialog loads them.
void ZUM_OptionsDlg::BuildPages() {
    for (const PageSpec& page : kPages) {
        if (!(m_pageFlags & page.flag)) continue;
        auto* body = new QWidget;
        auto* form = new QFormLayout(body);
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        if (page.flag == 0x20) {
            // One switch per advanced option, in the configuration's order.
            uint32_t index = 0;
            // Without a user the page stays empty. The index is counted in the loop header, so
            // skipped fields use up a number too and the bits keep their places.
            for (const ZOA_Field* field = m_user ? m_user->GetAdvancedOptions()->GetHead() : nullptr; field;
                 field = field->GetNext(), ++index) {
                // Bit n of m_optionFlags shows field n: 0x5 shows fields 0 and 2 and hides 1 and 3
                // to 31. Fields from 32 on have no bit and are shown; the test also keeps the
                // shift below the width of the flags. Nested objects are left out, as they are not
                // switches.
                if (field->IsObject() || (index < 32 && !(m_optionFlags >> index & 1u))) continue;
                // A copy for the two lambdas below, which run long after this loop and capture it
                // by value.
                const std::string name = field->GetName();
                auto* check = new QCheckBox(QString::fromUtf8(name.c_str()), body);
                form->addRow(check);
                m_rows.push_back(
                    {QString::fromUtf8(name.c_str()),
                     OptionKind::Check,
                     check,
                     {},
                     [name](ZUM_ConfigUser& u) { return QString::number(u.GetAdvancedOption(name.c_str())); },
                     [name](ZUM_ConfigUser& u, const QString& v) {
                         u.SetAdvancedOption(name.c_str(), v.toInt());
                     }});
            }
        } else {
            for (const OptionRow& option : OptionRows()) {
                if (option.page != page.flag) continue;
                QWidget* widget = nullptr;
                const QString label = QString::fromUtf8(option.label);
                if (option.kind == OptionKind::Check) {
                    widget = new QCheckBox(label, body);
                    form->addRow(widget);
                } else {
                    if (option.kind == OptionKind::Text || option.kind == OptionKind::Secret) {
                        auto* edit = new QLineEdit(body);
                        // Leaves room for a terminating null in a buffer of ZOA_MAX_NAME.
                        edit->setMaxLength(ZOA_MAX_NAME - 1);
                        if (option.kind == OptionKind::Secret) edit->setEchoMode(QLineEdit::Password);
                        widget = edit;
                    } else {
                        auto* spin = new QSpinBox(body);
                        // The upper limit for a port is the largest value its uint16_t setter can
                        // take.
                        spin->setRange(0, option.kind == OptionKind::Port ? 65535 : INT_MAX);
                        widget = spin;
                    }
                    form->addRow(label + ":", widget);
                }
                // filled starts empty. A number or switch never reads as empty, so without
                // FillDialog UpdateConfig would take such rows for changed and write them.
                m_rows.push_back({label, option.kind, widget, {}, option.get, option.set});
            }
        }
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of body, which was made without a parent.
        scroll->setWidget(body);
        m_tabs->addTab(scroll, page.title);
    }
}

int ZUM_OptionsDlg::FillDialog() {
    if (!m_user) return 0;
    for (Row& row : m_rows)
        row.Show(row.get(*m_user));
    return 1;
}

int ZUM_OptionsDlg::UpdateConfig() {
    if (!m_user) return 0;
    for (Row& row : m_rows) {
        const QString value = row.Value();
        // Only real edits are written: a port changed from 25 to 587 is set, one changed and put
        // back to 25 is not. Values the widgets could not show whole stay as they were.
        if (value != row.filled) row.set(*m_user, value);
    }
    return 1;
}

// Compares the exact label and returns the first match, in the order the rows were built. Null
// when the option's page was not requested, which callers have to expect.
QWidget* ZUM_OptionsDlg::FindOption(const QString& label) const {
    for (const Row& row : m_rows)
        if (row.label == label) return row.widget;
    return nullptr;
}
