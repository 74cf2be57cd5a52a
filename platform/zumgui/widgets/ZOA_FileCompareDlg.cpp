/*
 * Compares a list of files with its first one and shows one row per file. CompareFiles walks the
 * list and calls CompareTwo for each later item, which opens both files afresh, checks their sizes
 * and then reads them in step, block by block. The first file is therefore read again for each
 * comparison that gets past the size check.
 */
#include "zumgui/widgets/ZOA_FileCompareDlg.h"

#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Format.h"
#include "zumgui/text/GuiMessage.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// Closes its descriptor on every return path; the -1 of a failed open is skipped. Do not copy it,
// as each copy would close the same descriptor.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads up to size bytes; fewer only at the end of the file. -1 on error.
ssize_t ReadFull(int fd, char* buffer, size_t size) {
    // A single read may return less than was asked before the end of the file. Filling the whole
    // block keeps the two files in step, so equal indexes in both buffers mean equal offsets.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0) return -1;
        if (n == 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

} // namespace

ZOA_FileCompareDlg::ZOA_FileCompareDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Compare Files");
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    m_view = new QTreeWidget(this);
    m_view->setRootIsDecorated(false);
    m_view->setColumnCount(3);
    m_view->setHeaderLabels({"File", "File Size", "Compared With the First File"});
    m_view->header()->resizeSection(0, 360);
    m_view->header()->resizeSection(1, 90);
    column->addWidget(m_view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(760, 300);
}

QString ZOA_FileCompareDlg::CompareTwo(const char* first, const char* second) {
    Fd a{::open(first, O_RDONLY | O_CLOEXEC)};
    Fd b{::open(second, O_RDONLY | O_CLOEXEC)};
    if (a.fd < 0) return QString("Cannot Read File (%1)").arg(QString::fromUtf8(std::strerror(errno)));
    if (b.fd < 0) return QString("Cannot Read File (%1)").arg(QString::fromUtf8(std::strerror(errno)));
    struct stat sa {
    }, sb{};
    if (::fstat(a.fd, &sa) != 0 || ::fstat(b.fd, &sb) != 0) return "Cannot Read File";
    // Files of different sizes cannot be identical, so their contents are not read.
    if (sa.st_size != sb.st_size) return "Different sizes";
    std::vector<char> ba(1 << 16), bb(1 << 16);
    uint64_t offset = 0;
    for (;;) {
        const ssize_t na = ReadFull(a.fd, ba.data(), ba.size());
        const ssize_t nb = ReadFull(b.fd, bb.data(), bb.size());
        if (na < 0 || nb < 0) return "Cannot Read File";
        const ssize_t n = std::min(na, nb);
        for (ssize_t i = 0; i < n; ++i)
            if (ba[size_t(i)] != bb[size_t(i)])
                return QString("Differs at byte %1").arg(offset + uint64_t(i));
        // The sizes matched at fstat, so unequal counts mean that a file changed length meanwhile;
        // the first byte only one of them has is the difference.
        if (na != nb) return QString("Differs at byte %1").arg(offset + uint64_t(n));
        if (na == 0) return "Identical";
        // Offsets count from 0 over the whole file: index 10 in the second block of 65536 bytes is
        // reported as byte 65546.
        offset += uint64_t(na);
    }
}

int ZOA_FileCompareDlg::CompareFiles(ZOA_List<uint32_t>* files) {
    m_view->clear();
    if (!files || files->Count() < 2) {
        norv::ShowInfo(this, "Select two or more files to compare.");
        return 0;
    }
    const char* first = files->GetHead()->GetName();
    for (ZOA_ListItem<uint32_t>* i = files->GetHead(); i; i = i->GetNext()) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::fromUtf8(i->GetName()));
        struct stat st {};
        // When stat fails the size cell stays empty and the row is still added, with the result
        // text beside it.
        if (::stat(i->GetName(), &st) == 0) {
            char size[ZOA_MAX_NAME] = {};
            ZOA_FormatSize(uint64_t(st.st_size), size, sizeof size);
            row->setText(1, QString::fromUtf8(size));
        }
        // The head is recognised by its item, not its name, so a later item with the same path is
        // compared like the others.
        row->setText(2, i == files->GetHead() ? QString("First File") : CompareTwo(first, i->GetName()));
        m_view->addTopLevelItem(row);
    }
    return 1;
}
