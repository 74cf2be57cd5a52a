// One directory of a scan (or the directory of a file given as an input): its path, the task it
// was found under, and how its walk ended. The scanner's directory-status callback receives these:
// status 0 when the directory's listing starts, 1 when the directory and everything below it are
// done (result 1 completed, 0 failed; error code 0, an errno value, or ZOA_ERR_CANCELED when the
// scan was stopped first). Input-level tasks have no parent task.
//
// A task lives while anything below it is still being walked; the callback must not keep the
// pointer after it returns from status 1.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/files/ZOA_VirtualFile.h"

#include <atomic>
#include <string>

namespace norv {
class ScanWalk;
}

class ZOA_FileScanTask : public ZOA_Object {
public:
    ZOA_FileScanTask(std::string path, ZOA_FileScanTask* parent);
    ~ZOA_FileScanTask() override;

    const char* GetPath() const { return m_path.c_str(); }
    const std::string& GetPathText() const { return m_path; }
    ZOA_FileScanTask* GetParentTask() const { return m_parent; }
    uint32_t GetResultCode() const { return m_resultCode.load(); }
    uint32_t GetErrorCode() const { return m_errorCode.load(); }
    // The input this directory was found under.
    const char* GetScanRoot() const { return m_root ? m_root->GetPath() : GetPath(); }
    // The directory as opened (times, attributes, owner, identity); zeros before it was opened.
    const norv::FileStat& GetStat() const { return m_stat; }
    // The directory's attributes in the platform's terms.
    uint32_t GetAttributes() const { return m_attributes; }
    uint32_t GetDepth() const { return m_depth; }
    // 1 for an input that names a file rather than a directory.
    int IsFileInput() const { return m_fileInput ? 1 : 0; }

private:
    friend class norv::ScanWalk;

    std::string m_path;
    ZOA_FileScanTask* m_parent;
    ZOA_FileScanTask* m_root;
    uint32_t m_depth;
    // Written by whichever thread ends the directory's walk or a part below it.
    std::atomic<uint32_t> m_resultCode{1};
    std::atomic<uint32_t> m_errorCode{0};
    uint32_t m_attributes = 0;
    norv::FileStat m_stat;
    uint64_t m_mountId = 0; // the mount the directory was opened through; 0 when not known
    bool m_input = false;
    // An input that names a file: the walk hands that one entry over and lists nothing.
    bool m_fileInput = false;
    // 1 for the task's own listing plus one per child task not yet done.
    std::atomic<uint32_t> m_pending{1};
};
