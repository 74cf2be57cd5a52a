/*
 * Runs the signature calculator on the file a task names and carries the outcome back into the
 * task. CalcCRC and CalcSignature choose what the calculator may take as known about the file,
 * store the values on success and leave the rest to Finish, which turns the calculator's state
 * into task fields and a result code. BlockDone sits between the calculator and the caller's
 * progress callback to add the pause.
 */
#include "zum/scan/ZOA_FileSig.h"

#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace {

// The file as the task's scan saw it; a task carries only regular files.
norv::FileStat FileSigKnownStat(ZOA_FileTask* task) {
    norv::FileStat st;
    const tagZOA_FILE_DATE* date = task->GetFileDate();
    st.size = task->GetSize();
    st.creationTime = date->creationTime;
    st.modificationTime = date->modificationTime;
    st.accessTime = date->accessTime;
    st.changeTime = task->GetChangeTime();
    st.device = task->GetDevice();
    st.inode = task->GetInode();
    st.hardLinks = task->GetHardLinks();
    // Gives the file type alone; the permission bits are not filled in.
    st.mode = S_IFREG;
    st.uid = task->GetOwnerId();
    return st;
}

} // namespace

ZOA_FileSig::ZOA_FileSig(ZOA_VirtualEvent* stopEvent, uint32_t readLength, uint32_t blockDelay)
    : m_calc(stopEvent, readLength), m_stopEvent(stopEvent), m_blockDelay(blockDelay) {
    // The calculator keeps this object's address, so the object must stay where it is while in
    // use. The caller's callback is looked up at each block and can be set later.
    m_calc.SetProgressCallback(&ZOA_FileSig::BlockDone, this);
    m_valid = 1;
}

ZOA_FileSig::~ZOA_FileSig() = default;

int ZOA_FileSig::BlockDone(uint64_t done, uint64_t total, void* self) {
    auto* sig = static_cast<ZOA_FileSig*>(self);
    if (sig->m_blockDelay) {
        // The stop event doubles as the timer, so a stop ends the pause at once.
        if (sig->m_stopEvent) {
            if (sig->m_stopEvent->Wait(sig->m_blockDelay) == ZOA_WAIT_SIGNALED) return 0;
        } else {
            // Split because the nanosecond part must stay below one second: 1500 ms becomes 1 s
            // and 500000000 ns. A signal can end this pause early, and the rest is not slept.
            struct timespec pause = {static_cast<time_t>(sig->m_blockDelay / 1000),
                                     static_cast<long>(sig->m_blockDelay % 1000) * 1000000L};
            nanosleep(&pause, nullptr);
        }
    }
    return sig->m_progress ? sig->m_progress(done, total, sig->m_progressData) : 1;
}

uint32_t ZOA_FileSig::Finish(ZOA_FileTask* task, norv::SigResult result) {
    if (result == norv::SigResult::Done) {
        const norv::FileStat& st = m_calc.GetFileStat();
        task->SetHardLinks(st.hardLinks);
        task->SetFileId(st.device, st.inode);
        task->SetChangeTime(st.changeTime);
        task->SetOwnerId(st.uid);
        return 1;
    }
    // A failure that left no code gets a general one, so the task's status code does not read 0.
    const uint32_t code = m_calc.GetErrorCode() ? m_calc.GetErrorCode() : ZOA_ERR_FILE_OPERATION;
    task->SetStatusCode(code);
    task->SetErrorDescription(m_calc.GetErrorText().c_str());
    task->SetErrorObjectName(task->GetFullPath());
    // A plain 1 would read as success to the caller; the task keeps the exact code.
    return code == 1 ? static_cast<uint32_t>(EACCES) : code;
}

uint32_t ZOA_FileSig::CalcCRC(ZOA_FileTask* task) {
    if (!task) return EINVAL;
    uint32_t crc = 0;
    const norv::SigResult r = task->HasScanStat()
                                  ? m_calc.CalcCrc(task->GetFullPath(), FileSigKnownStat(task), &crc)
                                  : m_calc.CalcCrc(task->GetFullPath(), task->GetSize(), &crc);
    // Stored on success alone, so after a failure the task still has the CRC it had before.
    if (r == norv::SigResult::Done) task->SetCrc(crc);
    return Finish(task, r);
}

uint32_t ZOA_FileSig::CalcSignature(ZOA_FileTask* task, uint32_t signatureType, int withCrc) {
    if (!task) return EINVAL;
    uint8_t signature[ZOA_MAX_SIGNATURE_LENGTH];
    uint32_t crc = 0;
    uint32_t* wantCrc = withCrc ? &crc : nullptr;
    const norv::SigResult r = task->HasScanStat()
                                  ? m_calc.CalcSignature(task->GetFullPath(), FileSigKnownStat(task),
                                                         signatureType, signature, sizeof signature, wantCrc)
                                  : m_calc.CalcSignature(task->GetFullPath(), task->GetSize(), signatureType,
                                                         signature, sizeof signature, wantCrc);
    if (r == norv::SigResult::Done) {
        // Stores the length that belongs to the type, not the buffer's size: 32 bytes for SHA-256,
        // for example.
        task->SetSignature(signature, norv::FindSignatureType(signatureType)->length);
        if (withCrc) task->SetCrc(crc);
    }
    return Finish(task, r);
}
