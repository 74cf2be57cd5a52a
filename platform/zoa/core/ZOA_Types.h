// Basic types, limits and result codes shared by every part of the system.
#pragma once

#include <cinttypes>
#include <cstddef>
#include <cstdint>

// "No id" / "all ones" for 32-bit ids and codes.
inline constexpr uint32_t ZOA_NO_ID = 0xFFFFFFFFu;
// A time-out without limit.
inline constexpr uint32_t ZOA_INFINITE = 0xFFFFFFFFu;
// How long (ms) a worker waits on its queue or gate before it looks at its stop event again.
inline constexpr uint32_t ZOA_POLL_INTERVAL = 100;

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
// XML documents.
inline constexpr uint32_t ZOA_ERR_XML_SYNTAX = 100230;    // not well-formed
inline constexpr uint32_t ZOA_ERR_XML_TOO_LARGE = 100231; // larger than the parser accepts
inline constexpr uint32_t ZOA_ERR_XML_DOCTYPE = 100232;   // has a document type declaration
inline constexpr uint32_t ZOA_ERR_XML_TOO_DEEP = 100233;  // elements nested too deep
inline constexpr uint32_t ZOA_ERR_XML_DUPLICATE = 100234; // a repeated attribute or element
// Search rules.
inline constexpr uint32_t ZOA_ERR_RULE_STOPPED = 100240; // the evaluation was stopped
inline constexpr uint32_t ZOA_ERR_RULE_INVALID = 100241; // the rule cannot be evaluated as it is set
inline constexpr uint32_t ZOA_ERR_RULE_LIMIT = 100242;   // a regular expression hit its match limits
// ZIP archives.
inline constexpr uint32_t ZOA_ERR_ZIP_FAILED = 100250;     // the archive library failed
inline constexpr uint32_t ZOA_ERR_ZIP_STOPPED = 100251;    // stopped on request
inline constexpr uint32_t ZOA_ERR_ZIP_ENTRY_NAME = 100252; // no usable entry name, or one already used
inline constexpr uint32_t ZOA_ERR_ZIP_STATE = 100253;      // no archive or entry open, or one still open
inline constexpr uint32_t ZOA_ERR_ZIP_VERIFY = 100254;     // the written archive did not read back right
inline constexpr uint32_t ZOA_ERR_ZIP_EMPTY = 100255;      // closed without any entry
// SMTP.
inline constexpr uint32_t ZOA_ERR_SMTP_CONNECT = 100260;     // no connection to the server
inline constexpr uint32_t ZOA_ERR_SMTP_RESOLVE = 100261;     // the server name is unknown
inline constexpr uint32_t ZOA_ERR_SMTP_NO_TLS = 100262;      // the server offers no secure connection
inline constexpr uint32_t ZOA_ERR_SMTP_TLS = 100263;         // the secure connection failed
inline constexpr uint32_t ZOA_ERR_SMTP_CERTIFICATE = 100264; // the server's certificate is not trusted
inline constexpr uint32_t ZOA_ERR_SMTP_LOGIN = 100265;       // the login was refused
inline constexpr uint32_t ZOA_ERR_SMTP_REFUSED = 100266; // the sender, a recipient or the message was refused
inline constexpr uint32_t ZOA_ERR_SMTP_TIMEOUT = 100267; // the server did not answer in time
inline constexpr uint32_t ZOA_ERR_SMTP_ADDRESS = 100268; // an address is missing or not valid
inline constexpr uint32_t ZOA_ERR_SMTP_ARGUMENT = 100269;   // no server, or not connected
inline constexpr uint32_t ZOA_ERR_SMTP_ATTACHMENT = 100270; // the attachment cannot be read
inline constexpr uint32_t ZOA_ERR_SMTP_FAILED = 100271;     // any other failure of the transfer

inline constexpr uint32_t ZOA_ERR_XLSX_FAILED =
    100280; // the workbook library could not build or write the workbook

// Process status codes shared by every long-running worker.
inline constexpr uint32_t ZOA_STATUS_ERROR = 0;
inline constexpr uint32_t ZOA_STATUS_COMPLETED = 1;
inline constexpr uint32_t ZOA_STATUS_IDLE = 10;
inline constexpr uint32_t ZOA_STATUS_RUNNING = 11;
inline constexpr uint32_t ZOA_STATUS_PAUSED = 12;
inline constexpr uint32_t ZOA_STATUS_CANCELED = 17;
inline constexpr uint32_t ZOA_STATUS_COMPLETED_ERRORS = 22;
inline constexpr uint32_t ZOA_STATUS_ABORTED = 24;
