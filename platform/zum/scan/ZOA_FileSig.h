// The signature calculator the engine's workers use: the partial CRC and the content signatures of
// the file a task names, written into the task.
//
// Every Calc... reads the task's full path, expects the task's size (the size the scan saw) and on
// success stores the CRC and/or the signature, and the file's hard-link count, identity, inode
// change time and owner id. A task with the scan's stat (HasScanStat) gives those to the read in
// place of a look at the open file and gets them back; any other task gets them as found when the
// file was opened (a task reused for another file then carries that file's facts). Results: 1 on
// success, otherwise the error code (an errno value or a ZOA_ERR_... code; EPERM, whose value is
// 1, is given as EACCES). On failure the task's status code holds the exact code, its error
// description "Cannot Read File (<text>)" and its error object name the path. A file that shrank
// or grew since the scan fails with ZOA_ERR_FILE_CHANGED when the task has the scan's stat (the
// reads find it), else with ZOA_ERR_FILE_SIZE_CHANGED (the open finds it); one that is gone with
// ENOENT; a pipe or a directory that took its name with ESPIPE or EISDIR on the read (with the
// scan's stat) or ZOA_ERR_NOT_REGULAR_FILE or EISDIR on the open. One calculator serves one
// thread; making one per task costs nothing (buffers are per thread).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zum/scan/SignatureCalc.h"

class ZOA_FileTask;
class ZOA_VirtualEvent;

typedef int (*ZOA_FileSigProgress)(uint64_t done, uint64_t total, void* userData);

class ZOA_FileSig : public ZOA_Object {
public:
    // stopEvent (may be null) is tested before every block; readLength is the engine's "l" (bytes of
    // the head and of the tail the partial CRC covers); blockDelay pauses that many milliseconds
    // after each block read (a slowed-down run), waking early when the stop event is set.
    ZOA_FileSig(ZOA_VirtualEvent* stopEvent, uint32_t readLength, uint32_t blockDelay = 0);
    ~ZOA_FileSig() override;

    // Called after each block with the bytes done and the bytes to read; returning 0 stops.
    void SetProgressCallback(ZOA_FileSigProgress callback, void* userData) {
        m_progress = callback;
        m_progressData = userData;
    }

    uint32_t CalcCRC(ZOA_FileTask* task);
    uint32_t CalcSHA256(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_SHA256, 0); }
    uint32_t CalcSHA1(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_SHA1, 0); }
    uint32_t CalcMD5(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_MD5, 0); }
    uint32_t CalcBlake2S(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_BLAKE2S, 0); }
    uint32_t CalcBlake2B(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_BLAKE2B, 0); }
    uint32_t CalcSHA512(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_SHA512, 0); }
    // CRC and signature from one read.
    uint32_t CalcCRCSHA256(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_SHA256, 1); }
    uint32_t CalcCRCSHA1(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_SHA1, 1); }
    uint32_t CalcCRCMD5(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_MD5, 1); }
    uint32_t CalcCRCBlake2S(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_BLAKE2S, 1); }
    uint32_t CalcCRCBlake2B(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_BLAKE2B, 1); }
    uint32_t CalcCRCSHA512(ZOA_FileTask* task) { return CalcSignature(task, ZOA_SIGNATURE_SHA512, 1); }
    // Any signature type of ZOA_SignatureType.h, with the CRC when withCrc is set.
    uint32_t CalcSignature(ZOA_FileTask* task, uint32_t signatureType, int withCrc);

    // The exact code and text of the last failure; 0 and "" after a success.
    uint32_t GetErrorCode() const { return m_calc.GetErrorCode(); }
    const char* GetErrorText() const { return m_calc.GetErrorText().c_str(); }

private:
    static int BlockDone(uint64_t done, uint64_t total, void* self);
    uint32_t Finish(ZOA_FileTask* task, norv::SigResult result);

    norv::SignatureCalc m_calc;
    ZOA_VirtualEvent* m_stopEvent;
    uint32_t m_blockDelay;
    ZOA_FileSigProgress m_progress = nullptr;
    void* m_progressData = nullptr;
};
