// The debug messages of a server as it keeps them and as a client receives them.
//
// Configuration-object form (what GetDebugLog carries as "DebugLogObj"):
//   "SessionId", "MaxDebugMessage", "ErrorCount", "LastMessageId"   32-bit
//   "MessageList"   one child per message, named by its decimal id:
//                   "MessageId", "Level" (32-bit), "Time" (64-bit absolute time), "Source", "Text"
// AddMessage, Serialize and Deserialize may be called from several threads; the list that
// GetMessageList and GetMessageByPos hand out is for a log that no other thread changes.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/threads/ZOA_Event.h"

#include <atomic>
#include <mutex>

class ZOA_ConfigObj;
class ZUM_ConfigUser;

inline constexpr size_t ZOA_DEBUG_TEXT_SIZE = 1024;
inline constexpr uint32_t ZOA_DEBUG_DEFAULT_MESSAGES = 1000;

struct tagZOA_ERROR_DESCR {
    uint32_t messageId = 0;
    uint32_t level = 0;             // 5 error, 4 warning, 3 notice, 2 diagnostic
    uint64_t time = 0;              // absolute time of the message
    char source[ZOA_MAX_NAME] = {}; // where it was reported, "file.cpp:120"
    char text[ZOA_DEBUG_TEXT_SIZE] = {};
};

class ZOA_DebugLog : public ZOA_Object {
public:
    // The user configuration is kept, not owned (null for a client's copy). A maximum of 0 takes
    // the default of 1000 messages.
    ZOA_DebugLog(ZUM_ConfigUser* userConfig, uint32_t maxMessages);
    ~ZOA_DebugLog() override;

    ZOA_List<tagZOA_ERROR_DESCR*>* GetMessageList() { return &m_messageList; }
    uint32_t GetMessageCount() const { return m_messageList.Count(); }
    uint32_t GetMaxDebugMessage() const { return m_maxDebugMessage; }
    // Also drops the oldest messages beyond the new maximum (0 reads as the default).
    void SetMaxDebugMessage(uint32_t count);
    uint32_t GetErrorCount() const { return m_errorCount.load(); }
    void SetErrorCount(uint32_t count) { m_errorCount.store(count); }
    uint32_t GetLastMessageId() const { return m_lastMessageId.load(); }
    uint32_t GetSessionId() const { return m_sessionId; }
    void SetSessionId(uint32_t id) { m_sessionId = id; }

    // The message pos items from the head: 1, or 0 (out unchanged) when pos >= the count.
    int GetMessageByPos(uint32_t pos, tagZOA_ERROR_DESCR** out);

    // Appends a message with the next id (the oldest goes when the log is full); level 5 counts
    // as an error. Texts are cut to their fields. Wakes WaitForMessage. 1, or 0 without memory.
    int AddMessage(uint32_t level, const char* source, const char* text);
    // Waits up to timeout ms for a message added after the last wait: 1, or 15.
    uint32_t WaitForMessage(uint32_t timeout);
    // Drops every message; the ids go on from where they were.
    void ClearAll();

    // The messages after lastMessageId (all ones: from the first), at most count of them (all
    // ones: no limit). 1, or 0 when a field cannot be added.
    int Serialize(ZOA_ConfigObj* obj, uint32_t lastMessageId = ZOA_NO_ID, uint32_t count = ZOA_NO_ID);
    // Empties the log, then reads the form; absent keys leave their fields. At most
    // MaxDebugMessage messages are kept (the newest). 1, or 0 on a bad form or without memory.
    int Deserialize(ZOA_ConfigObj* obj);
    // Prints the messages to standard output, one line each. 1.
    int Show();

private:
    void TrimToMaximum();

    ZOA_List<tagZOA_ERROR_DESCR*> m_messageList;
    uint32_t m_maxDebugMessage;
    std::atomic<uint32_t> m_errorCount{0};
    std::atomic<uint32_t> m_lastMessageId{0};
    uint32_t m_sessionId = 0;
    ZOA_Event m_newMessage;
    ZUM_ConfigUser* m_userConfig;
    std::mutex m_lock;
};
