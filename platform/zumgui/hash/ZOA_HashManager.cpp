/*
 * Hashes files on a worker thread while another thread polls the progress. Init copies the inputs
 * and clears the report and log, StartProcess resets the counters and starts the thread, and
 * ThreadFunc expands directories and passes each file to HashFile. Counters, times and status are
 * atomics, and the status text is guarded by m_textLock. The report has no lock here, so it is to
 * be read after StopProcess has joined the thread.
 */
#include "zumgui/hash/ZOA_HashManager.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/scan/SignatureCalc.h"
#include "zumgui/hash/ZOA_HashCommand.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// The steady clock does not jump when the system time is changed, so differences are true
// durations; the value itself is no time of day.
uint64_t NowMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// The regular files directly inside a directory, by name.
std::vector<std::string> FilesOf(const std::string& dir) {
    std::vector<std::string> files;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return files;
    while (dirent* e = ::readdir(d)) {
        const std::string path = dir + (dir.ends_with('/') ? "" : "/") + e->d_name;
        struct stat st {};
        // lstat does not follow symbolic links, so links are left out along with subdirectories,
        // "." and "..". A file that cannot be examined is passed over too.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(path);
    }
    ::closedir(d);
    // readdir gives entries in no particular order; sorting makes the order of the report
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Copies at most ZUM_PROC_STATUS_TEXT - 1 bytes and ends them with a zero, so out needs room for
// ZUM_PROC_STATUS_TEXT bytes. A null out is skipped.
void CopyOut(char* out, const std::string& text) {
    if (!out) return;
    const size_t n = std::min(text.size(), size_t(ZUM_PROC_STATUS_TEXT - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

ZOA_HashManager::ZOA_HashManager(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params)
    : m_config(config), m_user(user), m_params(params) {
    m_valid = 1;
}

ZOA_HashManager::~ZOA_HashManager() {
    // The thread works on this object's members, so it has to end before they are destroyed.
    Unlock("ZOA_HashManager::~ZOA_HashManager");
}

int ZOA_HashManager::Init(ZOA_HashCommand* command) {
    // Checking the type here lets HashFile use the result of FindSignatureType without a null
    // check.
    if (!command || !norv::FindSignatureType(command->GetSignatureType())) return 0;
    m_inputs.clear();
    // Inputs without a name are dropped; if none is left, Init fails and StartProcess will refuse
    // to run.
    for (ZOA_ListItem<uint32_t>* i = command->GetInputs()->GetHead(); i; i = i->GetNext())
        if (i->GetName() && i->GetName()[0]) m_inputs.emplace_back(i->GetData(), i->GetName());
    if (m_inputs.empty()) return 0;
    m_signatureType = command->GetSignatureType();
    m_report.Clear();
    m_report.SetSignatureType(m_signatureType);
    m_log.Clear();
    return 1;
}

int ZOA_HashManager::StartProcess() {
    // The report and log are not cleared here; that is Init's part.
    if (m_inputs.empty() || m_status.load() == ZOA_STATUS_RUNNING) return 0;
    m_dirs = 0;
    m_files = 0;
    m_bytes = 0;
    m_progress = 0;
    m_startMs = NowMs();
    m_endMs = 0;
    // Set before the thread starts: a short run may finish at once, and setting it later would
    // overwrite the final status.
    m_status = ZOA_STATUS_RUNNING;
    uint32_t error = 0;
    if (!Lock(&error)) {
        m_status = ZOA_STATUS_ERROR;
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_HashManager::StartProcess: Cannot start process thread (ERR:%" PRIu32 ")", error);
        return 0;
    }
    return 1;
}

int ZOA_HashManager::StopProcess(int cancel) {
    // Joins first, so that the checks below see what ThreadFunc left behind. It sets its own final
    // status and end time, and cancel counts only if the status is still running after the join.
    Unlock("ZOA_HashManager::StopProcess");
    if (m_status.load() == ZOA_STATUS_RUNNING) m_status = cancel ? ZOA_STATUS_CANCELED : ZOA_STATUS_COMPLETED;
    if (!m_endMs.load()) m_endMs = NowMs();
    return 1;
}

uint32_t ZOA_HashManager::ThreadFunc() {
    // The whole list is built before hashing starts, because the percentage needs the total number
    // of files.
    std::vector<std::string> files;
    for (const auto& [type, path] : m_inputs) {
        if (type == 1) {
            files.push_back(path);
        } else {
            std::vector<std::string> inside = FilesOf(path);
            files.insert(files.end(), inside.begin(), inside.end());
            ++m_dirs;
        }
    }
    bool stopped = false;
    for (size_t i = 0; i < files.size() && !stopped; ++i) {
        if (IsStopRequested()) {
            stopped = true;
            break;
        }
        HashFile(files[i]);
        // Whole percents, rounded down: of three files, the first gives 33, the second 66 and the
        // last 100. Without files the loop is not entered, so there is no division by zero.
        m_progress = uint32_t((i + 1) * 100 / files.size());
    }
    m_endMs = NowMs();
    // Asked once more because a stop during the last file makes HashFile return early and the loop
    // then ends without noticing.
    m_status = stopped || IsStopRequested() ? ZOA_STATUS_CANCELED : ZOA_STATUS_COMPLETED;
    return 1;
}

void ZOA_HashManager::HashFile(const std::string& path) {
    // The calculator gets the stop event, so a long file can be abandoned midway.
    norv::SignatureCalc calc(GetStopEvent(), norv::SignatureCalc::kDefaultPartialLength);
    uint8_t bytes[ZOA_MAX_SIGNATURE_LENGTH] = {};
    const norv::SignatureTypeInfo* type = norv::FindSignatureType(m_signatureType);
    ZOA_HashEntry entry;
    entry.path = path;
    {
        // Held only for the assignment, so readers of the text do not wait while a file is hashed.
        std::lock_guard lock(m_textLock);
        m_statusText = "Hashing " + path;
    }
    const norv::SigResult result =
        calc.CalcSignature(path.c_str(), norv::SignatureCalc::kAnySize, m_signatureType, bytes, sizeof bytes);
    // An abandoned file is neither counted nor reported.
    if (result == norv::SigResult::Stopped) return;
    entry.size = calc.GetFileStat().size;
    if (result == norv::SigResult::Done) {
        entry.signature = norv::SignatureHex(bytes, type->length);
        m_bytes += entry.size;
    } else {
        entry.error = calc.GetErrorText();
        m_log.AddError(path.c_str(), "%s", entry.error.c_str());
    }
    // Failed files count here and get a report entry with their error text, while m_bytes grows
    // only for files hashed in full.
    ++m_files;
    m_report.Add(std::move(entry));
}

// Gives 0 before the first start, the time so far while m_endMs is 0, and the fixed duration once
// the run has ended.
uint64_t ZOA_HashManager::ElapsedMs() const {
    const uint64_t start = m_startMs.load();
    if (!start) return 0;
    const uint64_t end = m_endMs.load();
    return (end ? end : NowMs()) - start;
}

const char* ZOA_HashManager::GetStatusString() {
    std::lock_guard lock(m_textLock);
    // The caller gets a pointer into this copy, which the worker never touches; a pointer into
    // m_statusText could dangle when the next file changes the text. It holds until the next call.
    m_statusCopy = m_statusText;
    return m_statusCopy.c_str();
}

// Replaces the "Hashing" text with the totals so far; the worker puts its own text back when it
// begins another file.
int ZOA_HashManager::UpdateStatusString() {
    char size[ZOA_MAX_NAME] = {};
    ZOA_FormatSize(m_bytes.load(), size, sizeof size);
    char text[ZOA_MAX_NAME] = {};
    std::snprintf(text, sizeof text, "Total: %s, Files: %" PRIu32, size, m_files.load());
    std::lock_guard lock(m_textLock);
    m_statusText = text;
    return 1;
}

int ZOA_HashManager::GetStatusInfo(uint32_t row, char* label, char* value) {
    static const char* const kLabels[] = {"Total Dirs",   "Total Files", "Total Space",
                                          "Process Time", "Performance", "Errors"};
    // Labels, values and icons share one row order, and GetStatusCount gives the same 6, so a new
    // row has to be added in all four places.
    if (row >= 6) {
        CopyOut(label, "");
        CopyOut(value, "");
        return 0;
    }
    CopyOut(label, kLabels[row]);
    // Only a starting value; GetStatusValue supplies the current figure.
    CopyOut(value, "0");
    return 1;
}

int ZOA_HashManager::GetStatusValue(uint32_t row, char* value) {
    char text[ZOA_MAX_NAME] = {};
    switch (row) {
    case 0:
        std::snprintf(text, sizeof text, "%" PRIu32, m_dirs.load());
        break;
    case 1:
        std::snprintf(text, sizeof text, "%" PRIu32, m_files.load());
        break;
    case 2:
        ZOA_FormatSize(m_bytes.load(), text, sizeof text);
        break;
    case 3:
        ZOA_FormatTime(ElapsedMs(), text, sizeof text);
        break;
    case 4: {
        const uint64_t ms = ElapsedMs();
        // Bytes become units of 1048576 and milliseconds become seconds: 1048576 bytes in 500 ms
        // give 1 / 0.5, shown as "2.00 MB/Sec". An elapsed time of 0 gives 0 instead of a division
        // by zero.
        const double mbs = ms ? double(m_bytes.load()) / 1048576.0 / (double(ms) / 1000.0) : 0.0;
        std::snprintf(text, sizeof text, "%.2f MB/Sec", mbs);
        break;
    }
    case 5:
        std::snprintf(text, sizeof text, "%" PRIu32, m_log.GetErrorCount());
        break;
    default:
        CopyOut(value, "");
        return 0;
    }
    CopyOut(value, text);
    return 1;
}

const char* ZOA_HashManager::GetStatusIcon(uint32_t row) {
    static const char* const kIcons[] = {"folder_16px.png", "file_attr_16px.png",   "hard_disk_16px.png",
                                         "time_16px.png",   "performance_16px.png", "file_action_16px.png"};
    return row < 6 ? kIcons[row] : "ask_16px.png";
}
