/*
 * Manages the list of classification plug-ins in the user's configuration: shows them, switches
 * them on and off, installs new files and removes old ones. FillDialog must be called to load the
 * rows, since the constructor only builds the widgets. A selected row leads through CurrentChanged
 * to ShowPluginClasses, which reads the plug-in's file and shows its groups, classes and rules.
 * AddPlugin and RemovePlugin change the files first and the list after, then call FillDialog to
 * rebuild the view.
 */
#include "zumgui/window/ZOA_ClsPluginsDlg.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/files/TempBeside.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zum/classify/ZOA_ClsClass.h"
#include "zum/classify/ZOA_ClsClassGroup.h"
#include "zum/classify/ZOA_ClsModule.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/records/ZOA_ClsModuleList.h"
#include "zum/rules/ZOA_SearchRule.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zumgui/text/GuiMessage.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// A plug-in is a small text file; anything much larger is not one and is not read whole.
constexpr qint64 kMaxPluginBytes = 16 << 20;
// How many temporary names InstallFile tries when the ones it gets are already taken.
constexpr int kTempNameTries = 8;

// Must keep the order of the header labels set in the constructor. The kName text is also the key
// by which FindRow and FindModule get from a row to its entry and back.
enum PluginColumn { kName, kVersion, kAuthor, kFile, kStatus };

QString Text(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

// "File Extension Equals MP3 AAC" for one rule of a class.
QString RuleText(ZOA_SearchRule* rule) {
    // A rule without a name of its own is introduced by the description of its kind.
    QString text = Text(rule->GetRuleName());
    if (text.isEmpty()) text = Text(rule->GetKindDescription());
    const char* op = ZOA_SearchRule::GetOpDescriptor(rule->GetOperator());
    if (op && *op) text += (text.isEmpty() ? "" : " ") + QString::fromUtf8(op);
    const std::string value = rule->GetValueText();
    if (!value.empty()) text += " " + QString::fromStdString(value);
    return text;
}

// The last component of a path; "" for none.
std::string BaseName(const char* path) {
    const char* base = path ? ZOA_GetFileName(path) : nullptr;
    return base ? base : "";
}

// Returns 0 or the errno of the failed write. A write may take fewer bytes than asked: if 4 of 10
// go out, the loop goes on at the fifth with 6 left. An interrupted call is simply repeated.
int WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        left -= size_t(n);
    }
    return 0;
}

} // namespace

// user must not be null, as FillDialog and FindModule use it unchecked; config may be null in
// AddPlugin's look at the installed files.
ZOA_ClsPluginsDlg::ZOA_ClsPluginsDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                     ZOA_ConfigObj* params)
    : QDialog(parent), m_config(config), m_user(user), m_params(params) {
    setWindowTitle("Classification Plugins");
    setWindowIcon(QIcon(":/images/plugin_16px.png"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout();
    m_view = new QTreeWidget(this);
    m_view->setColumnCount(5);
    m_view->setHeaderLabels({"Name", "Version", "Author", "File", "Status"});
    m_view->setRootIsDecorated(false);
    m_view->header()->resizeSection(kName, 250);
    m_view->header()->resizeSection(kVersion, 60);
    m_view->header()->resizeSection(kAuthor, 100);
    m_view->header()->resizeSection(kFile, 110);
    top->addWidget(m_view, 1);
    auto* side = new QVBoxLayout();
    m_add = new QPushButton(QIcon(":/images/plugin_16px.png"), "Add ...", this);
    m_remove = new QPushButton("Remove", this);
    side->addWidget(m_add);
    side->addWidget(m_remove);
    side->addStretch(1);
    top->addLayout(side);
    layout->addLayout(top, 2);

    layout->addWidget(new QLabel("Groups and Classes:", this));
    m_classes = new QTreeWidget(this);
    m_classes->setColumnCount(2);
    m_classes->setHeaderLabels({"Group / Class", "Rules"});
    m_classes->header()->resizeSection(0, 300);
    layout->addWidget(m_classes, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] { AddClicked(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemoveClicked(); });
    connect(m_view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row, QTreeWidgetItem*) { CurrentChanged(row); });
    connect(m_view, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int column) { RowChanged(row, column); });
    resize(760, 520);
}

// Remembers the current plug-in by name, because clear() destroys the row itself, and selects the
// row of that name again once the list is rebuilt.
int ZOA_ClsPluginsDlg::FillDialog() {
    const QString current = m_view->currentItem() ? m_view->currentItem()->text(kName) : QString();
    {
        // Without the blocker each setText and setCheckState below would raise itemChanged and run
        // RowChanged on a half-built row. It ends with this block, so that the selection further
        // down does raise its signal.
        const QSignalBlocker quiet(m_view);
        m_view->clear();
        for (ZOA_ListItem<ZOA_ClsModuleInfo*>& item : *m_user->GetPluginList()) {
            ZOA_ClsModuleInfo* info = item.GetData();
            if (!info) continue;
            auto* row = new QTreeWidgetItem(m_view);
            row->setText(kName, Text(info->GetModuleName()));
            row->setText(kVersion, Text(info->GetModuleVersion()));
            row->setText(kAuthor, Text(info->GetModuleAuthor()));
            row->setText(kFile, Text(info->GetFileName()));
            row->setText(kStatus, info->IsEnabled() ? ZOA_CLS_PLUGIN_ENABLED : ZOA_CLS_PLUGIN_DISABLED);
            row->setCheckState(kName, info->IsEnabled() ? Qt::Checked : Qt::Unchecked);
            // The product's own plug-in stays on: the file type classification reads it.
            if (info->IsProtected()) row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    QTreeWidgetItem* row = current.isEmpty() ? nullptr : FindRow(current);
    // If the remembered plug-in is gone, the first row takes its place. In an empty list that is
    // null, and CurrentChanged is called directly to disable Remove and clear the class tree.
    if (!row) row = m_view->topLevelItem(0);
    // The rows were made afresh: setting one current shows its groups.
    if (row)
        m_view->setCurrentItem(row);
    else
        CurrentChanged(nullptr);
    return 1;
}

QTreeWidgetItem* ZOA_ClsPluginsDlg::FindRow(const QString& name) const {
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (m_view->topLevelItem(i)->text(kName) == name) return m_view->topLevelItem(i);
    return nullptr;
}

// Gives the list's own entry, not a copy, or null for an unknown name. Callers that go on to
// remove the entry copy what they need from it first.
ZOA_ClsModuleInfo* ZOA_ClsPluginsDlg::FindModule(const QString& name) const {
    ZOA_ClsModuleInfo* info = nullptr;
    const QByteArray utf8 = name.toUtf8();
    return m_user->GetPluginList()->GetModule(utf8.constData(), &info) ? info : nullptr;
}

// Remove is offered just for an entry that exists and is not protected; RemovePlugin checks both
// again for itself.
void ZOA_ClsPluginsDlg::CurrentChanged(QTreeWidgetItem* row) {
    ZOA_ClsModuleInfo* info = row ? FindModule(row->text(kName)) : nullptr;
    m_remove->setEnabled(info && !info->IsProtected());
    if (row)
        ShowPluginClasses(row->text(kName));
    else
        m_classes->clear();
}

void ZOA_ClsPluginsDlg::RowChanged(QTreeWidgetItem* row, int column) {
    // The check box sits in the name column, so changes in the other columns mean no switch.
    if (column != kName || !row) return;
    SetPluginEnabled(row->text(kName), row->checkState(kName) == Qt::Checked ? 1 : 0);
}

// Returns 1 when the entry ends in the wanted state. A protected entry is left as it is, so
// switching off one that is on returns 0, and the row is set back from the entry.
int ZOA_ClsPluginsDlg::SetPluginEnabled(const QString& name, int on) {
    ZOA_ClsModuleInfo* info = FindModule(name);
    if (!info) return 0;
    if (!info->IsProtected()) info->SetEnabled(on);
    if (QTreeWidgetItem* row = FindRow(name)) {
        // Setting the check state raises itemChanged, which would lead through RowChanged back
        // into this method.
        const QSignalBlocker quiet(m_view);
        row->setCheckState(kName, info->IsEnabled() ? Qt::Checked : Qt::Unchecked);
        row->setText(kStatus, info->IsEnabled() ? ZOA_CLS_PLUGIN_ENABLED : ZOA_CLS_PLUGIN_DISABLED);
    }
    return info->IsEnabled() == (on ? 1 : 0) ? 1 : 0;
}

// Reads the plug-in's file anew at each call. The module lives until the return, which is enough
// because the rows take texts and keep no pointers into it. An unknown name leaves the tree empty;
// an unreadable file leaves a single row that says so.
int ZOA_ClsPluginsDlg::ShowPluginClasses(const QString& name) {
    m_classes->clear();
    ZOA_ClsModuleInfo* info = FindModule(name);
    if (!info) return 0;
    ZOA_ClsModule module(m_config, m_user, m_params);
    if (!module.Load(info->GetFileName(), 0, 1)) {
        auto* row = new QTreeWidgetItem(m_classes);
        row->setText(0, "The plug-in file cannot be read.");
        return 0;
    }
    for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *module.GetGroupList())
        if (item.GetData()) AddGroupRows(item.GetData(), nullptr);
    // Classes of no group stand at the top level after the groups.
    for (ZOA_ListItem<ZOA_ClsClass*>& item : *module.GetClassList()) {
        ZOA_ClsClass* cls = item.GetData();
        // A class that belongs to a group is shown under it by AddGroupRows and would appear twice
        // if it were also added here.
        if (!cls || cls->GetGroupList()->Count() != 0) continue;
        auto* row = new QTreeWidgetItem(m_classes);
        row->setText(0, Text(cls->GetClassName()));
        QStringList rules;
        for (ZOA_ListItem<ZOA_SearchRule*>& rule : *cls->GetRuleList()->GetRuleList())
            if (rule.GetData()) rules << RuleText(rule.GetData());
        row->setText(1, rules.join("; "));
    }
    m_classes->expandAll();
    return 1;
}

// Adds the group's row, then its subgroups by recursion, then its classes, so subgroups stand
// above classes. A null parent puts the row at the top level. A class listed in two groups gets a
// row under each.
void ZOA_ClsPluginsDlg::AddGroupRows(ZOA_ClsClassGroup* group, QTreeWidgetItem* parent) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_classes);
    row->setText(0, Text(group->GetGroupName()));
    QFont bold = row->font(0);
    bold.setBold(true);
    row->setFont(0, bold);
    for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *group->GetGroupList())
        if (item.GetData()) AddGroupRows(item.GetData(), row);
    for (ZOA_ListItem<ZOA_ClsClass*>& item : *group->GetClassList()) {
        ZOA_ClsClass* cls = item.GetData();
        if (!cls) continue;
        auto* classRow = new QTreeWidgetItem(row);
        classRow->setText(0, Text(cls->GetClassName()));
        QStringList rules;
        for (ZOA_ListItem<ZOA_SearchRule*>& rule : *cls->GetRuleList()->GetRuleList())
            if (rule.GetData()) rules << RuleText(rule.GetData());
        classRow->setText(1, rules.join("; "));
    }
}

void ZOA_ClsPluginsDlg::AddClicked() {
    // The dialog gives an empty path when the user cancels, and then nothing is added.
    const QString path = QFileDialog::getOpenFileName(this, "Add Classification Plugin", QString(),
                                                      "Classification Plugins (*.xml)");
    if (!path.isEmpty()) AddPlugin(path);
}

void ZOA_ClsPluginsDlg::RemoveClicked() {
    if (QTreeWidgetItem* row = m_view->currentItem()) RemovePlugin(row->text(kName));
}

// Runs the checks that can refuse the file before anything is written, asks before replacing,
// installs the file, and only then changes the list. Returns 0 when refused, declined or failed, 1
// once the new entry is in the list.
int ZOA_ClsPluginsDlg::AddPlugin(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        norv::ShowError(this, QString("Cannot open the file:\n%1").arg(path));
        return 0;
    }
    if (file.size() > kMaxPluginBytes) {
        norv::ShowError(this, QString("The selected file is not a classification plugin:\n%1").arg(path));
        return 0;
    }
    // One byte more than the limit is asked for, so a file that grew after the size check, or
    // whose size is not known beforehand, still shows as too large: a result of 16777217 bytes is
    // refused below. The bytes checked here are the ones InstallFile writes; the path is not read
    // again.
    const QByteArray bytes = file.read(kMaxPluginBytes + 1);
    file.close();
    // Read as the classifier will read it, rules prepared: what is installed is known to load.
    ZOA_ClsModule check(m_config, m_user, m_params);
    if (bytes.size() > kMaxPluginBytes ||
        !check.LoadFromBuffer(bytes.constData(), size_t(bytes.size()), 1, 1)) {
        norv::ShowError(this, QString("The selected file is not a classification plugin:\n%1").arg(path));
        return 0;
    }
    const QString name = Text(check.GetModuleName());
    const std::string fileName = BaseName(path.toUtf8().constData());
    // A leading dot would make a hidden file, and the test also catches "." and "..".
    if (fileName.empty() || fileName[0] == '.') {
        norv::ShowError(this, QString("The plugin file needs a plain file name:\n%1").arg(path));
        return 0;
    }
    // A file of the installation is always read before one of the user: one of the same name
    // would never be read.
    const char* installed = m_config ? m_config->GetPluginsDir() : nullptr;
    if (installed && *installed && ZOA_IsFileExists(norv::JoinPath(installed, fileName).c_str())) {
        norv::ShowError(this, QString("A plugin file of the product is named %1.\nRename the file and add it "
                                      "again.")
                                  .arg(QString::fromStdString(fileName)));
        return 0;
    }
    // An entry counts as the same plug-in by the module name inside the file, whatever the file is
    // called.
    ZOA_ClsModuleInfo* same = FindModule(name);
    if (same && same->IsProtected()) {
        norv::ShowError(this,
                        QString("The plugin '%1' is part of the product and cannot be replaced.").arg(name));
        return 0;
    }
    std::string userDir;
    if (!ZOA_ClsModule::GetUserPluginsDir(&userDir, 1)) {
        norv::ShowError(this, "Cannot create the plugin directory.");
        return 0;
    }
    // Every other entry that reads the same file goes with the file it loses.
    QStringList replaced;
    // Gathers the names first and removes later, so the list does not change while it is walked.
    // If entry A reads a.xml and the new plug-in B also comes as a.xml, A is gathered here, since
    // its file is about to be overwritten.
    for (ZOA_ListItem<ZOA_ClsModuleInfo*>& item : *m_user->GetPluginList()) {
        ZOA_ClsModuleInfo* info = item.GetData();
        if (info && !info->IsProtected() && (info == same || fileName == BaseName(info->GetFileName())))
            replaced << Text(info->GetModuleName());
    }
    // The user's directory can hold a file that no entry names, so the file is looked for as well
    // before it is overwritten.
    const bool fileExists = ZOA_IsFileExists(norv::JoinPath(userDir, fileName).c_str());
    if (same || fileExists || !replaced.isEmpty()) {
        const QString question =
            same ? QString("A plugin named '%1' is already installed.\nDo you want to replace it?").arg(name)
                 : QString("The plugin file %1 is already installed.\nDo you want to replace it?")
                       .arg(QString::fromStdString(fileName));
        if (!norv::AskYesNo(this, question)) return 0;
    }
    // Comes before the list changes, so that a failed installation leaves the old entries in
    // place.
    if (const int error = InstallFile(fileName, bytes)) {
        norv::ShowError(this,
                        QString("Cannot install the plugin file %1:\n%2")
                            .arg(QString::fromStdString(fileName), QString::fromUtf8(std::strerror(error))));
        return 0;
    }
    for (const QString& old : replaced) {
        // A replaced plug-in read from another file leaves no file behind that nothing reads.
        ZOA_ClsModuleInfo* gone = FindModule(old);
        // The file name is copied out before RemoveModule, so the entry is not read after it has
        // left the list.
        const std::string goneFile = gone ? BaseName(gone->GetFileName()) : std::string();
        m_user->GetPluginList()->RemoveModule(old.toUtf8().constData());
        // The entry is already out of the list here, so IsFileInUse sees just the remaining ones.
        // A name equal to fileName must be spared, because it now holds the new plug-in. If a
        // plug-in moves from old.xml to new.xml, old.xml is deleted unless another entry reads it.
        if (!goneFile.empty() && goneFile != fileName && !IsFileInUse(goneFile))
            ::unlink(norv::JoinPath(userDir, goneFile).c_str());
    }
    auto* info = new (std::nothrow) ZOA_ClsModuleInfo();
    if (!info) return 0;
    info->SetModuleName(check.GetModuleName());
    info->SetModuleVersion(check.GetModuleVersion());
    info->SetModuleAuthor(check.GetModuleAuthor());
    info->SetFileName(fileName.c_str());
    info->SetEnabled(1);
    // Taken after the replaced entries are gone, so their ids no longer count.
    info->SetModuleId(NextModuleId());
    if (!m_user->GetPluginList()->AddModule(info)) {
        // An entry the list did not take still belongs to this method and is destroyed here.
        ZOA_Destroy(info);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsPluginsDlg::AddPlugin: cannot add the plugin to the list - %s",
                   check.GetModuleName());
        return 0;
    }
    FillDialog();
    // FillDialog has selected the previously current plug-in again; this moves the selection to
    // the new one and so shows its classes.
    if (QTreeWidgetItem* row = FindRow(name)) m_view->setCurrentItem(row);
    return 1;
}

// Deletes the file first and the entry second: if the file cannot be deleted, the entry stays and
// the user can try again. A file that is already missing counts as deleted, and one that another
// entry still reads is kept while this entry goes.
int ZOA_ClsPluginsDlg::RemovePlugin(const QString& name) {
    ZOA_ClsModuleInfo* info = FindModule(name);
    if (!info) return 0;
    if (info->IsProtected()) {
        norv::ShowInfo(this,
                       QString("The plugin '%1' is part of the product and cannot be removed.").arg(name));
        return 0;
    }
    if (!norv::AskYesNo(this, QString("Remove the plugin '%1'?").arg(name))) return 0;
    const std::string fileName = BaseName(info->GetFileName());
    std::string userDir;
    // Only the user's own copy goes; a file of the installation is never touched.
    if (!fileName.empty() && !IsFileInUse(fileName, info) && ZOA_ClsModule::GetUserPluginsDir(&userDir, 0)) {
        const std::string path = norv::JoinPath(userDir, fileName);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            norv::ShowError(this,
                            QString("Cannot remove the plugin file %1:\n%2")
                                .arg(QString::fromStdString(path), QString::fromUtf8(std::strerror(errno))));
            return 0;
        }
    }
    m_user->GetPluginList()->RemoveModule(name.toUtf8().constData());
    FillDialog();
    return 1;
}

// Returns 0 or an errno value. The bytes go to a temporary file beside the target and reach the
// target name through CommitTempBeside after a complete write and close, so a failed write does
// not touch a plug-in already there.
int ZOA_ClsPluginsDlg::InstallFile(const std::string& fileName, const QByteArray& bytes) {
    std::string dir;
    if (!ZOA_ClsModule::GetUserPluginsDir(&dir, 1)) return ENOENT;
    const std::string target = norv::JoinPath(dir, fileName);
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        const std::string temp = norv::TempPathBeside(target);
        // O_EXCL makes the open fail with EEXIST when the name is taken, and the loop then asks
        // for another; other errors end the attempt at once.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        int error = WriteAll(fd, bytes);
        // Some file systems report a failed write only at close, so its result counts too, but an
        // earlier error is kept as the one to report.
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error == 0) error = norv::CommitTempBeside(temp, target, true);
        if (error != 0) ::unlink(temp.c_str());
        return error;
    }
    return EEXIST;
}

// Compares the last path component, so an entry stored as "dir/x.xml" also matches "x.xml".
// Disabled and protected entries count as users of the file; except leaves out the entry that is
// about to go.
bool ZOA_ClsPluginsDlg::IsFileInUse(const std::string& fileName, const ZOA_ClsModuleInfo* except) const {
    for (ZOA_ListItem<ZOA_ClsModuleInfo*>& item : *m_user->GetPluginList())
        if (item.GetData() && item.GetData() != except && fileName == BaseName(item.GetData()->GetFileName()))
            return true;
    return false;
}

// One more than the highest id in the list, or 0 for an empty one. Ids 0, 2 and 5 give 6: gaps are
// not filled, but once 5 is removed the next id is 3.
uint32_t ZOA_ClsPluginsDlg::NextModuleId() const {
    uint32_t next = 0;
    for (ZOA_ListItem<ZOA_ClsModuleInfo*>& item : *m_user->GetPluginList())
        if (item.GetData() && item.GetData()->GetModuleId() >= next) next = item.GetData()->GetModuleId() + 1;
    return next;
}
