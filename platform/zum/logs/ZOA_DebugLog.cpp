/*
 * Keeps a bounded list of debug messages in memory, oldest first, and carries it between a server
 * and its clients as a configuration object. AddMessage gives each message the next id, appends
 * it, trims the list from the head and then signals the event that WaitForMessage waits on. A
 * reader can pass the last id it has to Serialize and get just the newer messages; Deserialize
 * rebuilds a log from that form. The list holds plain pointers that the log owns, so whatever
 * drops an item must also delete its message.
 */
#include "zum/logs/ZOA_DebugLog.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

const char* debugLogLevelName(uint32_t level) {
    switch (level) {
    case 5:
        return "ERROR";
    case 4:
        return "WARNING";
    case 3:
        return "NOTICE";
    default:
        return "DEBUG";
    }
}

} // namespace

ZOA_DebugLog::ZOA_DebugLog(ZUM_ConfigUser* userConfig, uint32_t maxMessages)
    : m_maxDebugMessage(maxMessages ? maxMessages : ZOA_DEBUG_DEFAULT_MESSAGES), m_newMessage(0, 0),
      m_userConfig(userConfig) {
    // The log is only as usable as its event, so it takes over the event's validity.
    m_valid = m_newMessage.IsValid();
}

ZOA_DebugLog::~ZOA_DebugLog() {
    ClearAll();
}

// Takes m_lock itself, so it must not be called with the lock held. The error count and the last
// id are left alone.
void ZOA_DebugLog::ClearAll() {
    std::lock_guard<std::mutex> lock(m_lock);
    for (ZOA_ListItem<tagZOA_ERROR_DESCR*>& item : m_messageList)
        delete item.GetData();
    m_messageList.Clear();
}

// The caller holds m_lock. The pointer is fetched before the item goes, since afterwards the
// message could no longer be reached for deletion. With a maximum of 3 and 5 messages, the first
// two are dropped. The maximum is kept above 0 wherever it is set, so a message just appended
// survives.
void ZOA_DebugLog::TrimToMaximum() {
    tagZOA_ERROR_DESCR* oldest = nullptr;
    while (m_messageList.Count() > m_maxDebugMessage && m_messageList.GetHeadItem(&oldest)) {
        m_messageList.DeleteHeadItem();
        delete oldest;
    }
}

void ZOA_DebugLog::SetMaxDebugMessage(uint32_t count) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_maxDebugMessage = count ? count : ZOA_DEBUG_DEFAULT_MESSAGES;
    TrimToMaximum();
}

// Takes no lock and walks the list from the head. The message stays the log's own, and the pointer
// is good only until the message is trimmed or cleared.
int ZOA_DebugLog::GetMessageByPos(uint32_t pos, tagZOA_ERROR_DESCR** out) {
    if (pos >= m_messageList.Count()) return 0;
    ZOA_ListItem<tagZOA_ERROR_DESCR*>* item = m_messageList.GetHead();
    for (uint32_t i = 0; i < pos; ++i)
        item = item->GetNext();
    if (out) *out = item->GetData();
    return 1;
}

int ZOA_DebugLog::AddMessage(uint32_t level, const char* source, const char* text) {
    auto* message = new (std::nothrow) tagZOA_ERROR_DESCR();
    if (!message) return 0;
    message->level = level;
    message->time = ZOA_GetAbsTime();
    norv::CopyText(message->source, sizeof message->source, source);
    norv::CopyText(message->text, sizeof message->text, text);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The id is chosen under the lock, so list order is id order, which Serialize relies on.
        // It is stored as the last id only after the append worked, so a failure leaves no gap.
        message->messageId = m_lastMessageId.load() + 1;
        if (!m_messageList.AddItemToTail(message, message->messageId)) {
            delete message;
            return 0;
        }
        m_lastMessageId.store(message->messageId);
        // Counts errors reported, not errors kept: trimming does not lower it.
        if (level == ZOA_LEVEL_ERROR) ++m_errorCount;
        TrimToMaximum();
    }
    // Signalled after the lock is released, so a woken reader does not run straight into it.
    m_newMessage.Set();
    return 1;
}

uint32_t ZOA_DebugLog::WaitForMessage(uint32_t timeout) {
    return m_newMessage.Wait(timeout);
}

int ZOA_DebugLog::Serialize(ZOA_ConfigObj* obj, uint32_t lastMessageId, uint32_t count) {
    if (!obj) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    obj->AddField("SessionId", m_sessionId);
    obj->AddField("MaxDebugMessage", m_maxDebugMessage);
    obj->AddField("ErrorCount", m_errorCount.load());
    // This is the log's newest id, which may lie beyond the last message written below when count
    // cuts the list short.
    obj->AddField("LastMessageId", m_lastMessageId.load());
    ZOA_ConfigObj* list = obj->AddConfigObj("MessageList");
    if (!list) return 0;
    uint32_t written = 0;
    for (const ZOA_ListItem<tagZOA_ERROR_DESCR*>& item : m_messageList) {
        const tagZOA_ERROR_DESCR* message = item.GetData();
        // Skipping comes before counting: with ids 4 to 9, a lastMessageId of 6 and a count of 2,
        // messages 7 and 8 are written.
        if (lastMessageId != ZOA_NO_ID && message->messageId <= lastMessageId) continue;
        if (count != ZOA_NO_ID && written >= count) break;
        ZOA_ConfigObj* child = list->AddConfigObj(std::to_string(message->messageId).c_str());
        if (!child || !child->AddField("MessageId", message->messageId) ||
            !child->AddField("Level", message->level) || !child->AddField("Time", message->time) ||
            !child->AddField("Source", message->source) || !child->AddField("Text", message->text))
            return 0;
        ++written;
    }
    return 1;
}

int ZOA_DebugLog::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    // Called before the lock is taken, because m_lock is not recursive and ClearAll locks it too.
    ClearAll();
    std::lock_guard<std::mutex> lock(m_lock);
    obj->GetField("SessionId", &m_sessionId);
    uint32_t maximum = 0;
    // A maximum of 0 is ignored, as it would let the trimming below empty the list.
    if (obj->GetField("MaxDebugMessage", &maximum) && maximum) m_maxDebugMessage = maximum;
    uint32_t value = 0;
    if (obj->GetField("ErrorCount", &value)) m_errorCount.store(value);
    if (obj->GetField("LastMessageId", &value)) m_lastMessageId.store(value);
    ZOA_ConfigObj* list = nullptr;
    if (!obj->GetField("MessageList", &list)) return 1;
    for (ZOA_Field* field = list->GetHead(); field; field = field->GetNext()) {
        // Checked before the cast below. On a bad entry the messages read so far stay in the log.
        if (!field->IsObject()) return 0;
        auto* child = static_cast<ZOA_ConfigObj*>(field);
        auto* message = new (std::nothrow) tagZOA_ERROR_DESCR();
        if (!message) return 0;
        child->GetField("MessageId", &message->messageId);
        child->GetField("Level", &message->level);
        child->GetField("Time", &message->time);
        child->GetField("Source", message->source, sizeof message->source);
        child->GetField("Text", message->text, sizeof message->text);
        if (!m_messageList.AddItemToTail(message, message->messageId)) {
            delete message;
            return 0;
        }
        // Trimming after each message keeps memory bounded however long the received list is, and
        // leaves the newest ones.
        TrimToMaximum();
    }
    return 1;
}

int ZOA_DebugLog::Show() {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const ZOA_ListItem<tagZOA_ERROR_DESCR*>& item : m_messageList) {
        const tagZOA_ERROR_DESCR* message = item.GetData();
        // Stays empty when the time cannot be converted; the message is still printed.
        char when[2 * ZOA_SHORT_TEXT] = "";
        ZOA_DATE date;
        ZOA_TIME time;
        if (ZOA_ConvertAbsTime(message->time, &date, &time)) {
            char day[ZOA_SHORT_TEXT], clock[ZOA_SHORT_TEXT];
            ZOA_FormatDateString(&date, ZOA_DATE_FORMAT_YMD, "-", day, sizeof day);
            ZOA_FormatTimeString(&time, clock, sizeof clock);
            std::snprintf(when, sizeof when, "%s %s", day, clock);
        }
        // Messages quote names that clients chose: shown as text, never as terminal controls.
        std::printf("%6" PRIu32 " %s %-7s %s\n", message->messageId, when, debugLogLevelName(message->level),
                    norv::EscapeControlText(message->text).c_str());
    }
    std::fflush(stdout);
    return 1;
}
