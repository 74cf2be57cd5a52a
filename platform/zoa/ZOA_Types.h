// Basic types, limits and result codes shared by every part of the system.
#pragma once

#include <cinttypes>
#include <cstddef>
#include <cstdint>

// "No id" / "all ones" for 32-bit ids and codes.
inline constexpr uint32_t ZOA_NO_ID = 0xFFFFFFFFu;
// A time-out without limit.
inline constexpr uint32_t ZOA_INFINITE = 0xFFFFFFFFu;

// Results of waits on events, semaphores, mutexes and threads.
inline constexpr uint32_t ZOA_WAIT_SIGNALED = 1;
inline constexpr uint32_t ZOA_WAIT_TIMEOUT = 15;

// Fixed buffer sizes of names, paths and short texts (including the terminator).
inline constexpr size_t ZOA_MAX_NAME = 260;
inline constexpr size_t ZOA_MAX_PATH = 4096;
inline constexpr size_t ZOA_SHORT_TEXT = 64;

// Platform error codes passed on by the system.
inline constexpr uint32_t ZOA_ERR_FILE_OPERATION = 100101; // a file operation failed
inline constexpr uint32_t ZOA_ERR_NO_FILE_OBJECT = 100137; // no platform file object
inline constexpr uint32_t ZOA_ERR_FILE_IO = 100144;        // a file could not be written or read
inline constexpr uint32_t ZOA_ERR_CANCELED = 100123;       // the work was stopped before it ended
// Keyed configuration store.
inline constexpr uint32_t ZOA_ERR_CONFIG_NOT_FOUND = 100160; // the file does not exist
inline constexpr uint32_t ZOA_ERR_CONFIG_CORRUPT = 100161;   // damaged, cut, or under another key
inline constexpr uint32_t ZOA_ERR_CONFIG_VERSION = 100162;   // written by a newer format version
inline constexpr uint32_t ZOA_ERR_CONFIG_ARGUMENT = 100163;  // no path, no key, or a bad path
inline constexpr uint32_t ZOA_ERR_CONFIG_TOO_LARGE = 100164; // the tree exceeds the format's limits
inline constexpr uint32_t ZOA_ERR_CONFIG_CRYPTO = 100165;    // the cryptographic library failed
// Our own codes for files that changed under us.
inline constexpr uint32_t ZOA_ERR_FILE_CHANGED = 100201;      // changed while it was being read
inline constexpr uint32_t ZOA_ERR_FILE_SIZE_CHANGED = 100202; // size differs from the one scanned
inline constexpr uint32_t ZOA_ERR_NOT_REGULAR_FILE = 100203;  // a directory, pipe, socket or device
inline constexpr uint32_t ZOA_ERR_UNKNOWN_OWNER = 100204;     // the owner's id has no account

// Process status codes shared by every long-running worker.
inline constexpr uint32_t ZOA_STATUS_ERROR = 0;
inline constexpr uint32_t ZOA_STATUS_COMPLETED = 1;
inline constexpr uint32_t ZOA_STATUS_IDLE = 10;
inline constexpr uint32_t ZOA_STATUS_RUNNING = 11;
inline constexpr uint32_t ZOA_STATUS_PAUSED = 12;
inline constexpr uint32_t ZOA_STATUS_CANCELED = 17;
inline constexpr uint32_t ZOA_STATUS_COMPLETED_ERRORS = 22;
inline constexpr uint32_t ZOA_STATUS_ABORTED = 24;
