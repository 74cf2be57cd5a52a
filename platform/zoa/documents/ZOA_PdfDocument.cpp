/*
 * Turns a list of blocks into an A4 PDF by rendering them twice through one canvas: once without a
 * cairo context to learn the page count, then into a cairo PDF surface whose output streams to a
 * file descriptor. The setters, Init and AddBlock only gather state in memory; Save checks that
 * state, opens the temporary file and lets WriteTo fill it before the rename. Rendering leaves the
 * blocks in the list, so a later Save draws them again along with anything added since. Init must
 * have succeeded before Save is accepted, but content may be added earlier.
 */
#include "zoa/documents/ZOA_PdfDocument.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/documents/PdfBlock.h"
#include "zoa/documents/PdfCanvas.h"
#include "zoa/text/ZOA_Text.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {

namespace {

constexpr double kPdfA4Short = 595.28; // points
constexpr double kPdfA4Long = 841.89;

// An explicit page break, with the page object handed to the caller.
class PdfPageBreakBlock : public PdfBlock {
public:
    // The page object is made with the block, so AddPage can hand it out before anything is
    // rendered. It lives as long as the block.
    PdfPageBreakBlock() : m_page(std::make_unique<ZOA_PdfPage>()) {}
    ZOA_PdfPage* Page() const { return m_page.get(); }
    void Render(PdfCanvas& canvas) override {
        canvas.BreakPage();
        // Set in both passes and again by every Save, so the number follows the latest layout.
        m_page->SetPageNumber(static_cast<uint32_t>(canvas.PageNumber()));
    }

private:
    std::unique_ptr<ZOA_PdfPage> m_page;
};

// Where cairo's PDF stream goes: the temporary file, with the first write error kept.
struct PdfFileSink {
    int fd = -1;
    int error = 0;
};

// Cairo calls this with each chunk of the PDF. The loop carries on after short writes, and once an
// error is kept, later chunks are refused without writing, so the first errno survives.
cairo_status_t PdfWriteToSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PdfFileSink*>(closure);
    while (length > 0 && sink->error == 0) {
        ssize_t n = ::write(sink->fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as EIO instead of looping
            // forever.
            sink->error = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return sink->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

std::string PdfTempName(const std::string& dir) {
    uint64_t bits = 0;
    // Without random bytes the name is mixed from the process id and a stack address. It need not
    // be unique, because Save opens it with O_EXCL and tries another on a clash.
    if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits ^= static_cast<uint64_t>(getpid()) << 32 ^ reinterpret_cast<uintptr_t>(&bits);
    char name[40];
    std::snprintf(name, sizeof name, ".pdf-%016llx.tmp", static_cast<unsigned long long>(bits));
    return dir + "/" + name;
}

void PdfSetMetadata(cairo_surface_t* surface, cairo_pdf_metadata_t key, const std::string& value) {
    if (!value.empty())
        norv::Cairo().cairo_pdf_surface_set_metadata(surface, key, PdfCleanText(value).c_str());
}

} // namespace

} // namespace norv

ZOA_PdfDocument::ZOA_PdfDocument() {
    m_valid = 1;
}

ZOA_PdfDocument::~ZOA_PdfDocument() = default;

void ZOA_PdfDocument::SetHeaderLeft(const char* text) {
    norv::CopyText(m_headerLeft, text ? text : "");
}

void ZOA_PdfDocument::SetHeaderRight(const char* text) {
    norv::CopyText(m_headerRight, text ? text : "");
}

void ZOA_PdfDocument::SetFooterLeft(const char* text) {
    norv::CopyText(m_footerLeft, text ? text : "");
}

void ZOA_PdfDocument::SetFooterRight(const char* text) {
    norv::CopyText(m_footerRight, text ? text : "");
}

void ZOA_PdfDocument::SetHeaderBackground(float red, float green, float blue) {
    // Clamps to 0..1: 1.5 becomes 1 and -0.2 becomes 0. NaN fails both comparisons and also
    // becomes 0.
    auto unit = [](float v) { return v >= 0.0f && v <= 1.0f ? v : v > 1.0f ? 1.0f : 0.0f; };
    m_headerBackground[0] = unit(red);
    m_headerBackground[1] = unit(green);
    m_headerBackground[2] = unit(blue);
}

void ZOA_PdfDocument::GetHeaderBackground(float* red, float* green, float* blue) const {
    if (red) *red = m_headerBackground[0];
    if (green) *green = m_headerBackground[1];
    if (blue) *blue = m_headerBackground[2];
}

int ZOA_PdfDocument::Init(uint32_t kind, const char* title, const char* author, const char* keywords) {
    // Checked before anything is stored, so a refused call keeps the earlier settings.
    if (kind != ZOA_PDF_PORTRAIT && kind != ZOA_PDF_LANDSCAPE) return 0;
    m_kind = kind;
    m_title = title ? title : "";
    m_author = author ? author : "";
    m_keywords = keywords ? keywords : "";
    m_initialized = 1;
    return 1;
}

int ZOA_PdfDocument::AddPage() {
    return AddPage(nullptr);
}

int ZOA_PdfDocument::AddPage(ZOA_PdfPage** page) {
    auto block = std::make_unique<norv::PdfPageBreakBlock>();
    // Taken before the block is moved away. The pointer stays good because moving the unique_ptr
    // does not move the block itself.
    ZOA_PdfPage* created = block->Page();
    if (!AddBlock(std::move(block))) return 0;
    if (page) *page = created;
    return 1;
}

int ZOA_PdfDocument::AddBlock(std::unique_ptr<norv::PdfBlock> block) {
    if (!block) return 0;
    m_blocks.push_back(std::move(block));
    return 1;
}

// Returns 0 or an error code and leaves fd open for the caller. The page count is stored only at
// the very end, after both passes and cairo have succeeded.
uint32_t ZOA_PdfDocument::WriteTo(int fd) {
    norv::PdfPageFrame frame;
    frame.width = m_kind == ZOA_PDF_LANDSCAPE ? norv::kPdfA4Long : norv::kPdfA4Short;
    frame.height = m_kind == ZOA_PDF_LANDSCAPE ? norv::kPdfA4Short : norv::kPdfA4Long;
    frame.headerLeft = m_headerLeft;
    frame.headerRight = m_headerRight;
    frame.footerLeft = m_footerLeft;
    frame.footerRight = m_footerRight;
    frame.headerBackground = m_showHeaderBackground != 0;
    frame.headerColor = {m_headerBackground[0], m_headerBackground[1], m_headerBackground[2]};
    frame.pageNumbers = m_showPageNumbers != 0;

    norv::PdfCanvas canvas(frame);
    if (!canvas.IsReady()) return ZOA_ERR_FILE_IO;
    // First pass: count the pages, so that every footer can name the total.
    canvas.BeginPass(nullptr, 0);
    for (auto& block : m_blocks)
        block->Render(canvas);
    // The second pass must lay out the blocks exactly as this one did, or the total in the footers
    // would be wrong.
    int pages = canvas.EndPass();

    norv::PdfFileSink sink;
    sink.fd = fd;
    cairo_surface_t* surface = norv::Cairo().cairo_pdf_surface_create_for_stream(norv::PdfWriteToSink, &sink,
                                                                                 frame.width, frame.height);
    // Cairo reports failure through an error surface rather than null, and that surface still has
    // to be destroyed.
    if (norv::Cairo().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        norv::Cairo().cairo_surface_destroy(surface);
        return ZOA_ERR_FILE_IO;
    }
    norv::PdfSetMetadata(surface, CAIRO_PDF_METADATA_TITLE, m_title);
    norv::PdfSetMetadata(surface, CAIRO_PDF_METADATA_AUTHOR, m_author);
    norv::PdfSetMetadata(surface, CAIRO_PDF_METADATA_KEYWORDS, m_keywords);
    cairo_t* cr = norv::Cairo().cairo_create(surface);
    canvas.BeginPass(cr, pages);
    for (auto& block : m_blocks)
        block->Render(canvas);
    canvas.EndPass();
    cairo_status_t drawStatus = norv::Cairo().cairo_status(cr);
    norv::Cairo().cairo_destroy(cr);
    // Finishing writes out the rest of the PDF through the sink, so the sink and surface errors
    // are final only after this call.
    norv::Cairo().cairo_surface_finish(surface);
    cairo_status_t surfaceStatus = norv::Cairo().cairo_surface_status(surface);
    norv::Cairo().cairo_surface_destroy(surface);
    // The sink's errno comes first because cairo would only give a general write error, hiding a
    // cause such as a full disk.
    if (sink.error) return static_cast<uint32_t>(sink.error);
    if (drawStatus != CAIRO_STATUS_SUCCESS || surfaceStatus != CAIRO_STATUS_SUCCESS) return ZOA_ERR_FILE_IO;
    m_pageCount = static_cast<uint32_t>(pages);
    return 0;
}

int ZOA_PdfDocument::Save(const char* path, uint32_t* error) {
    uint32_t code = 0;
    struct stat st;
    std::string target = path ? path : "";
    size_t slash = target.find_last_of('/');
    // "a.pdf" gives directory "." and "/a.pdf" gives "/", while "out/" leaves an empty base and is
    // refused. Using the target's own directory keeps the rename within one directory.
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!m_initialized || base.empty() || base == "." || base == "..")
        code = EINVAL;
    else if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        code = EISDIR;

    std::string tempPath;
    int fd = -1;
    // Only a name already taken leads to another try; another error sets code and ends the loop.
    // After 100 taken names the result is EEXIST.
    for (int attempt = 0; code == 0 && attempt < 100 && fd < 0; ++attempt) {
        tempPath = norv::PdfTempName(dir);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) code = static_cast<uint32_t>(errno);
    }
    if (code == 0 && fd < 0) code = EEXIST;
    if (fd >= 0) {
        // WriteTo updates the count before the sync, close and rename can fail, so the old value
        // is kept to be put back.
        uint32_t previousPages = m_pageCount;
        code = WriteTo(fd);
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on an incomplete file.
        if (code == 0 && ::fsync(fd) != 0) code = static_cast<uint32_t>(errno);
        // Closed even after a failure, but its error counts only when there was none before.
        if (::close(fd) != 0 && code == 0) code = static_cast<uint32_t>(errno);
        if (code == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) code = static_cast<uint32_t>(errno);
        if (code != 0) {
            ::unlink(tempPath.c_str());
            m_pageCount = previousPages;
        }
    }
    if (code == 0) return 1;
    char reason[260];
    ZOA_GetErrorDescr(code, reason, sizeof reason);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_PdfDocument::Save: cannot write %s - %s", target.c_str(), reason);
    if (error) *error = code;
    return 0;
}
