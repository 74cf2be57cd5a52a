// The engine's group tree records: one size group, its CRC groups and their signature records.
// All come from the engine's memory pool and live as long as a run's working data; their lists
// are singly linked nodes from the same pool, appended at the tail. A signature record with two
// or more files is a duplicate set; the engine hands it with each new file to its new-duplicate
// callback, whose handlers (the desktop program's classification among them) read it.
#pragma once

#include "ZOA_DupFile.h"

typedef struct tagZOA_DUP_NODE {
    tagZOA_DUP_NODE* next;
    void* value;
} ZOA_DUP_NODE;

typedef struct tagZOA_DUP_SIZE {
    uint64_t size; // first field: the file size of the group
    tagZOA_DUP_FILE* firstFile;
    uint32_t fileCount;
    tagZOA_DUP_NODE* crcHead;
    tagZOA_DUP_NODE* crcTail;
    uint32_t crcCount;
} ZOA_DUP_SIZE;

typedef struct tagZOA_DUP_CRC {
    uint32_t crc;
    uint32_t fileCount;
    tagZOA_DUP_FILE* firstFile;
    tagZOA_DUP_NODE* signatureHead;
    tagZOA_DUP_NODE* signatureTail;
    uint32_t signatureCount;
} ZOA_DUP_CRC;

typedef struct tagZOA_DUP_SIGNATURE {
    uint8_t* signature; // signature-length bytes
    tagZOA_DUP_SIZE* sizeRecord;
    tagZOA_DUP_NODE* fileHead; // values are tagZOA_DUP_FILE*, in arrival order
    tagZOA_DUP_NODE* fileTail;
    uint32_t fileCount;
} ZOA_DUP_SIGNATURE;

// The engine's new-duplicate callback: called on the search thread each time a file joins a
// signature record of two or more files.
using ZOA_DupUpdateCallback = int (*)(tagZOA_DUP_SIGNATURE* signature, tagZOA_DUP_FILE* file, void* userData);
