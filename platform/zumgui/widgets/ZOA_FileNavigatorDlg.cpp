/*
 * Lets the user mark several entries in a file system tree, by mouse or by typing a path, and
 * turns the marks into a list of inputs. The tree's selection is the one state that counts: a
 * typed path takes effect by becoming the selection, the accept button follows it, and
 * GetSelectedInputs reads it. FillDialog must run before the dialog is shown, since it gives the
 * model its root.
 */
#include "zumgui/widgets/ZOA_FileNavigatorDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

ZOA_FileNavigatorDlg::ZOA_FileNavigatorDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser*, ZOA_ConfigObj*,
                                           const char* title, const char* buttonText, const char* buttonIcon)
    : QDialog(parent), m_model(new QFileSystemModel(this)), m_view(new QTreeView(this)),
      m_path(new QLineEdit(this)), m_accept(new QPushButton(this)) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Location:", this));
    m_path->setPlaceholderText("Type a directory and press Enter");
    top->addWidget(m_path, 1);
    column->addLayout(top);
    // The filter sees Enter in the line before the dialog does, which would otherwise press the
    // default button.
    m_path->installEventFilter(this);

    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    m_model->setReadOnly(true);
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->header()->resizeSection(0, 300);
    m_view->setColumnHidden(2, true); // the type column says little on Linux
    column->addWidget(m_view, 1);

    auto* row = new QHBoxLayout;
    auto* hint = new QLabel("Hold Ctrl or Shift to choose several entries.", this);
    hint->setStyleSheet("color: #606060;");
    row->addWidget(hint, 1);
    // The callers' texts end with a blank that spaces the text from the icon's side; keep it.
    m_accept->setText(QString::fromUtf8(buttonText ? buttonText : "Select"));
    if (buttonIcon) m_accept->setIcon(QIcon(QString::fromUtf8(buttonIcon)));
    m_accept->setDefault(true);
    // Nothing is selected yet; the selectionChanged handler below enables the button with the
    // first mark.
    m_accept->setEnabled(false);
    auto* cancel = new QPushButton("Cancel", this);
    row->addWidget(m_accept);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_accept->setEnabled(m_view->selectionModel()->hasSelection()); });
    resize(640, 480);
}

int ZOA_FileNavigatorDlg::FillDialog(const char* startDir) {
    const QString start = startDir ? QString::fromUtf8(startDir) : QDir::homePath();
    // setRootPath starts the model's reading and returns the index of "/", which the view then
    // shows the contents of.
    m_view->setRootIndex(m_model->setRootPath(QDir::rootPath()));
    const QModelIndex index = m_model->index(start);
    if (index.isValid()) {
        m_view->expand(index);
        // Current, not chosen: the user picks the inputs.
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(index);
    }
    m_path->setText(start);
    return 1;
}

bool ZOA_FileNavigatorDlg::GoTo() {
    const QString typed = m_path->text().trimmed();
    const QModelIndex index = typed.isEmpty() ? QModelIndex() : m_model->index(typed);
    if (!index.isValid()) return false;
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndexList chosen = selection->selectedRows(0);
    // Returning false for a path that already is the sole choice lets a second Enter through to
    // the accept button.
    if (chosen.size() == 1 && chosen.front() == index) return false;
    m_view->expand(index);
    m_view->scrollTo(index);
    // Rows is needed because selectedRows reports only rows selected in all their columns;
    // ClearAndSelect drops the earlier marks.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

bool ZOA_FileNavigatorDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a typed path chooses it; once it is the choice, Enter is the accept button's.
    if (watched == m_path && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && GoTo()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

QStringList ZOA_FileNavigatorDlg::SelectedPaths() const {
    QStringList paths;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0))
        paths.append(m_model->filePath(index));
    // Sorting puts a directory ahead of what lies inside it, since its path is a prefix of theirs.
    // GetSelectedInputs relies on this order.
    std::sort(paths.begin(), paths.end());
    paths.removeDuplicates();
    return paths;
}

int ZOA_FileNavigatorDlg::GetSelectedInputs(ZOA_List<uint32_t>* inputs) const {
    if (!inputs) return 0;
    int added = 0;
    QStringList dirs;
    // Looks at each directory kept so far, not just the latest: "/a", "/a-b", "/a/c" is the sorted
    // order, and "/a/c" belongs to "/a". The added '/' keeps "/ab" from counting as inside "/a";
    // the root already ends in one, and "//" would match nothing.
    const auto inside = [&dirs](const QString& path) {
        return std::any_of(dirs.begin(), dirs.end(), [&path](const QString& dir) {
            return path.startsWith(dir == "/" ? dir : dir + '/');
        });
    };
    for (const QString& path : SelectedPaths()) {
        if (inside(path)) continue;
        // A symbolic link to a directory counts as a directory here.
        const bool isDir = QFileInfo(path).isDir();
        if (isDir) dirs.append(path);
        if (inputs->AddItemToTail(isDir ? 0u : 1u, path.toUtf8().constData())) ++added;
    }
    return added ? 1 : 0;
}
