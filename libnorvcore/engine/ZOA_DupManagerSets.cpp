// The end of a run: stopping the threads, turning the signature groups into the report's
// duplicate sets (heaviest first, up to the maximum), and the final status.
#include "engine/ZOA_DupManager.h"

#include "engine/DupSearchFinish.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/logs/ZOA_CrashLog.h"

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <utility>

int ZOA_DupManager::StopProcess(int cancel) {
    // A share call in progress would hold up the joins below for as long as its host keeps
    // silent: the run's share calls are cut off and no new one starts. Only a running search:
    // after its end nothing of it waits, and another engine's run goes on.
    if (m_status.load() == ZOA_STATUS_RUNNING) norv::SmbClient::CancelRun(m_shareRun);
    m_stopping.store(1);
    m_runGate.Set();
    Unlock("ZOA_DupManager::StopProcess");
    // A run whose thread failed has nothing to show: it stays failed instead of "completed".
    const bool failed = m_status.load() == ZOA_STATUS_ERROR;
    // A run that ended has built its sets on its own thread; one that never got there (not
    // started, or failed) gets them here.
    if (!m_setsBuilt.exchange(0)) EndRun();

    // A lost host leaves the result partial: the run fails, whatever else went right.
    const bool lost = ReportLostHosts() > 0;
    norv::SmbClient::EndRun(m_shareRun);
    m_shareRun.reset();
    if (cancel) {
        m_status.store(ZOA_STATUS_CANCELED);
        SetStatusText("Operation Canceled");
    } else if (lost) {
        m_aborted.store(1);
        m_status.store(ZOA_STATUS_ABORTED);
        SetStatusText("Network Host Lost, Operation Aborted");
    } else if (m_aborted.load()) {
        char reason[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(m_abortCode.load(), reason, sizeof reason);
        m_status.store(ZOA_STATUS_ABORTED);
        SetStatusText((std::string(reason) + ", Operation Aborted").c_str());
    } else if (failed) {
        SetStatusText("Operation Failed");
    } else if (m_processLog.GetErrorCount() > 0) {
        m_status.store(ZOA_STATUS_COMPLETED_ERRORS);
        SetStatusText("Operation Completed With Errors");
    } else {
        m_status.store(ZOA_STATUS_COMPLETED);
        SetStatusText("Operation Successfully Completed");
    }
    if (!cancel && !m_aborted.load() && !failed) FinishSearch();
    if (m_userConfig) {
        std::lock_guard<std::mutex> lock(m_statusLock);
        m_userConfig->GetCrashLog()->AddMessage(0, "%-20s %s", "--- Stop Operation:", m_statusText.c_str());
    }
    m_stopping.store(0);
    return 1;
}

void ZOA_DupManager::EndRun() {
    m_scanner.StopAll();
    m_processor.StopAll();
    ClearQueues();
    // The sets are built from the group lists alone: the lookup index goes first, and the memory
    // the run's threads freed goes back to the system before the report takes its own.
    m_index.Clear();
    malloc_trim(0);

    m_report.UpdateResults(&m_command);
    // The sets carry signatures of the type the run used, which a parameter may have changed.
    m_report.SetSignatureType(m_signatureType);
    BuildSetList(nullptr);
    if (m_report.GetDupSetCount() < m_report.GetDupSets()) CountKeptDuplicates();
    m_report.UpdateSelectedCounters();
    ClearWorkingData();
}

void ZOA_DupManager::CountKeptDuplicates() {
    // Past the maximum, the copies and the space they waste are those of the sets kept, as the
    // status bar, the category panel and a saved report count them. The set counter keeps every
    // set found, so that a listing can say it shows the top ones.
    uint32_t copies = 0;
    uint64_t space = 0;
    for (const ZOA_ListItem<ZOA_DupSet*>& item : *m_report.GetSetList()) {
        const ZOA_DupSet* set = item.GetData();
        const uint32_t beyond = set->GetFileCount() > 0 ? set->GetFileCount() - 1 : 0;
        copies += beyond;
        space += static_cast<uint64_t>(beyond) * set->GetFileSize();
    }
    m_report.SetDupFiles(copies);
    m_report.SetDiskSpace(space);
    m_report.UpdateResults();
    m_counters.dupFiles.store(copies);
    m_counters.diskSpace.store(space);
}

int ZOA_DupManager::RequestStop() {
    // A share call on a silent host would keep the run from ending: cut the run's calls off.
    if (m_status.load() == ZOA_STATUS_RUNNING) norv::SmbClient::CancelRun(m_shareRun);
    // The stop first: a paused run that wakes must see it.
    if (ZOA_VirtualEvent* stop = GetStopEvent()) stop->Set();
    m_runGate.Set();
    // The search thread may be asleep on its empty queue: it sees the stop now.
    m_outputQueue.Wake();
    return 1;
}

int ZOA_DupManager::FinishSearch() {
    return norv::DupSearchFinish(m_config, m_userConfig, m_params).Finish(&m_report, &m_command);
}

int ZOA_DupManager::SaveReport() {
    return norv::DupSearchFinish(m_config, m_userConfig, m_params).SaveReport(&m_report, &m_command);
}

int ZOA_DupManager::SaveReport(uint32_t format, uint32_t mode, const char* fileName) {
    return norv::DupSearchFinish(m_config, m_userConfig, m_params)
        .SaveReport(&m_report, format, mode, fileName);
}

int ZOA_DupManager::SaveToDatabase() {
    return norv::DupSearchFinish(m_config, m_userConfig, m_params).SaveToDatabase(&m_report);
}

int ZOA_DupManager::SendReport() {
    return norv::DupSearchFinish(m_config, m_userConfig, m_params).SendReport(&m_report, &m_command);
}

int ZOA_DupManager::SendReportInline(const char* subject, const char* address) {
    return norv::DupSearchFinish(m_config, m_userConfig, m_params)
        .SendReportInline(&m_report, &m_command, subject, address);
}

int ZOA_DupManager::SendReportAttachment(const char* subject, const char* address) {
    return norv::DupSearchFinish(m_config, m_userConfig, m_params)
        .SendReportAttachment(&m_report, &m_command, subject, address);
}

int ZOA_DupManager::BuildSetList(tagZOA_DUP_CRC* crc, ZOA_List<tagZOA_DUP_SIGNATURE*>* list) {
    for (const tagZOA_DUP_NODE* node = crc->sigHead; node; node = node->next) {
        auto* record = static_cast<tagZOA_DUP_SIGNATURE*>(node->value);
        if (record->fileCount >= 2 && !list->AddItemToTail(record)) return 0;
    }
    return 1;
}

int ZOA_DupManager::BuildSetList(tagZOA_DUP_SIZE* size, ZOA_List<tagZOA_DUP_SIGNATURE*>* list) {
    for (const tagZOA_DUP_NODE* node = size->crcHead; node; node = node->next)
        if (!BuildSetList(static_cast<tagZOA_DUP_CRC*>(node->value), list)) return 0;
    return 1;
}

int ZOA_DupManager::SortDupSetList(ZOA_List<tagZOA_DUP_SIGNATURE*>* list) {
    const uint32_t count = list->Count();
    if (count < 2) return 1;
    std::vector<std::pair<tagZOA_DUP_SIGNATURE*, uint64_t>> weights;
    try {
        weights.reserve(count);
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory",
                   static_cast<long>(count * sizeof(weights[0])));
        return 0;
    }
    for (ZOA_ListItem<tagZOA_DUP_SIGNATURE*>& item : *list) {
        tagZOA_DUP_SIGNATURE* record = item.GetData();
        weights.emplace_back(record, static_cast<uint64_t>(record->fileCount) * record->sizeRecord->size);
    }
    list->Clear();
    const size_t keep = std::min<size_t>(weights.size(), std::max<uint32_t>(m_maxDupSet, 1));
    auto heavier = [](const auto& a, const auto& b) { return a.second > b.second; };
    std::partial_sort(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(keep), weights.end(),
                      heavier);
    for (size_t i = 0; i < keep; ++i)
        if (!list->AddItemToTail(weights[i].first)) return 0;
    return 1;
}

int ZOA_DupManager::BuildSetList(ZOA_Event* event) {
    ZOA_List<tagZOA_DUP_SIGNATURE*> list;
    // The groups go in the order of a 1024-bucket table keyed by the size's low bits, each bucket in
    // the order its groups were made, as reports have always listed sets of equal weight.
    auto inBucketOrder = [](const tagZOA_DUP_SIZE* a, const tagZOA_DUP_SIZE* b) {
        const uint64_t bucketA = a->size & 0x3FF;
        const uint64_t bucketB = b->size & 0x3FF;
        return bucketA != bucketB ? bucketA < bucketB : a->indexId < b->indexId;
    };
    std::sort(m_sharedSizes.begin(), m_sharedSizes.end(), inBucketOrder);
    for (tagZOA_DUP_SIZE* group : m_sharedSizes)
        if (!BuildSetList(group, &list)) return 0;
    if (!SortDupSetList(&list)) return 0;

    static const char digits[] = "0123456789ABCDEF";
    std::string signature;
    // Directory ids of the engine's path table, as ids of the report's.
    std::unordered_map<uint32_t, uint32_t> reportDirIds;
    ZUM_PathHash* reportPaths = m_report.GetPathHash();
    for (ZOA_ListItem<tagZOA_DUP_SIGNATURE*>& item : list) {
        tagZOA_DUP_SIGNATURE* record = item.GetData();
        const uint64_t fileSize = record->sizeRecord->size;
        ZOA_DupSet* set = nullptr;
        if (!m_report.AddSet(&set)) return 0;
        signature.clear();
        for (uint32_t i = 0; i < m_signatureLength; ++i) {
            signature += digits[record->signature[i] >> 4];
            signature += digits[record->signature[i] & 0xF];
        }
        set->SetSignature(signature.c_str());
        set->SetDiskSpace(static_cast<uint64_t>(record->fileCount) * fileSize);
        set->SetFileSize(fileSize);
        for (const tagZOA_DUP_NODE* node = record->fileHead; node; node = node->next) {
            const auto* source = static_cast<const tagZOA_DUP_FILE*>(node->value);
            ZOA_DupFile* file = nullptr;
            if (!set->AddFile(ZOA_NO_ID, &file)) return 0;
            file->SetUserId(source->ownerId);
            auto known = reportDirIds.find(source->dirId);
            if (known == reportDirIds.end())
                known = reportDirIds
                            .emplace(source->dirId, reportPaths->GetPathId(m_paths.GetPath(source->dirId)))
                            .first;
            file->SetDirId(known->second);
            file->SetName(source->name);
            file->SetCreationDate(source->creationTime);
            file->SetModificationDate(source->modificationTime);
            file->SetAccessDate(source->accessTime);
            file->SetFileSize(fileSize);
            file->SetAttributes(source->attributes);
            file->SetFileIdentity(source->device, source->inode, source->changeTime);
        }
        if (!set->Init(&m_command, event)) return 0;
    }
    return 1;
}
