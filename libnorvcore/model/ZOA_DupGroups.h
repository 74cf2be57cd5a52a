// The engine's group tree of one run: size groups, partial-CRC records under them, signature
// records under those, and the files of each signature record. A signature record with two or
// more files is a duplicate set. Every record and list node comes from the engine's memory pool
// and is freed with it at the end of the run; lists are singly linked, appended at the tail.
#pragma once

#include "model/ZOA_DupFile.h"

typedef struct tagZOA_DUP_NODE {
    tagZOA_DUP_NODE* next;
    void* value;
} ZOA_DUP_NODE;

typedef struct tagZOA_DUP_SIZE {
    uint64_t size; // first field: a signature record's size record reads as its file size
    tagZOA_DUP_FILE* firstFile;
    uint32_t fileCount;
    uint32_t indexId; // the group's number in the engine's lookup index
    tagZOA_DUP_NODE* crcHead;
    tagZOA_DUP_NODE* crcTail;
    uint32_t crcCount;
    // The search's progress figure (DupSearchProgress): first reads of the group out and not back,
    // and the second-read units of its files whose CRC is alone so far.
    uint32_t firstReadsOut;
    uint64_t loneUnits;
} ZOA_DUP_SIZE;

typedef struct tagZOA_DUP_CRC {
    uint32_t crc;
    uint32_t fileCount;
    tagZOA_DUP_FILE* firstFile;
    tagZOA_DUP_NODE* sigHead;
    tagZOA_DUP_NODE* sigTail;
    uint32_t sigCount;
} ZOA_DUP_CRC;

typedef struct tagZOA_DUP_SIGNATURE {
    uint8_t* signature; // the engine's signature length in bytes
    tagZOA_DUP_SIZE* sizeRecord;
    tagZOA_DUP_NODE* fileHead; // tagZOA_DUP_FILE* values, in arrival order
    tagZOA_DUP_NODE* fileTail;
    uint32_t fileCount;
} ZOA_DUP_SIGNATURE;

namespace norv {

// The file of a two-file signature record that is not file: the one that was there first, wherever
// the list put the newcomer.
inline tagZOA_DUP_FILE* DupOtherFile(const tagZOA_DUP_SIGNATURE* record, const tagZOA_DUP_FILE* file) {
    const tagZOA_DUP_NODE* head = record->fileHead;
    if (!head) return nullptr;
    if (head->value != file) return static_cast<tagZOA_DUP_FILE*>(head->value);
    return head->next ? static_cast<tagZOA_DUP_FILE*>(head->next->value) : nullptr;
}

} // namespace norv
