/*
 * Removes password fields from configuration trees, and fills empty ones in an incoming tree from
 * the stored tree. Both walks are recursive; the second descends in step through the two trees,
 * with Counterpart choosing the stored object for each incoming one.
 */
#include "server/StoredSecrets.h"

#include "zoa/config/ZOA_ConfigObj.h"

#include <cstring>
#include <string_view>

namespace norv {
namespace {

bool IsEmptySecret(const ZOA_Field* f) {
    return !f->IsObject() && IsSecretField(f->GetName()) && f->GetValueLength() == 0;
}

// Looks at direct fields only; nested objects are judged when the walk reaches them.
bool HoldsSecrets(const ZOA_ConfigObj* obj) {
    for (const ZOA_Field* f = obj->GetHead(); f; f = f->GetNext())
        if (!f->IsObject() && IsSecretField(f->GetName())) return true;
    return false;
}

// A null value reads as an empty one, so the two compare equal.
std::string_view ValueOf(const ZOA_Field* f) {
    return f->GetValue() ? std::string_view(f->GetValue(), f->GetValueLength()) : std::string_view();
}

// The n-th field named name among obj's children, or null.
const ZOA_Field* NthNamed(const ZOA_ConfigObj* obj, const char* name, int n) {
    // The counter drops only on a matching name, so n = 1 passes over the first match and returns
    // the second.
    for (const ZOA_Field* f = obj->GetHead(); f; f = f->GetNext())
        if (std::strcmp(f->GetName(), name) == 0 && n-- == 0) return f;
    return nullptr;
}

// How many earlier siblings of f share its name.
int OrderOf(const ZOA_Field* f) {
    int n = 0;
    for (const ZOA_Field* p = f->GetPrevious(); p; p = p->GetPrevious())
        if (std::strcmp(p->GetName(), f->GetName()) == 0) ++n;
    return n;
}

bool IsNameField(const ZOA_Field* f) {
    const std::string_view name = f->GetName();
    // The length test comes first because size() - 4 would wrap around for shorter names.
    // "ShareName" qualifies, "Path" does not.
    return !f->IsObject() && name.size() >= 4 && name.substr(name.size() - 4) == "Name";
}

// The same record: every "...Name" field (the share, the account) equal. Status fields that the
// server updates meanwhile do not count.
bool SameRecord(const ZOA_ConfigObj* a, const ZOA_ConfigObj* b) {
    for (const ZOA_Field* x = a->GetHead(); x; x = x->GetNext()) {
        if (!IsNameField(x)) continue;
        const ZOA_Field* y = NthNamed(b, x->GetName(), OrderOf(x));
        if (!y || y->IsObject() || ValueOf(x) != ValueOf(y)) return false;
    }
    // The first loop cannot see name fields that only b has, so this one looks for them.
    for (const ZOA_Field* y = b->GetHead(); y; y = y->GetNext())
        if (IsNameField(y) && !NthNamed(a, y->GetName(), OrderOf(y))) return false;
    return true;
}

// Objects without secrets are paired by name and position. Those with secrets are paired by
// content, since position would give a password to the wrong account after a reorder: if A and B
// are stored and only B comes in, B still finds its own record.
const ZOA_ConfigObj* Counterpart(const ZOA_ConfigObj* stored, const ZOA_ConfigObj* child) {
    if (!HoldsSecrets(child)) {
        const ZOA_Field* f = NthNamed(stored, child->GetName(), OrderOf(child));
        return f && f->IsObject() ? static_cast<const ZOA_ConfigObj*>(f) : nullptr;
    }
    for (const ZOA_Field* f = stored->GetHead(); f; f = f->GetNext())
        if (f->IsObject() && std::strcmp(f->GetName(), child->GetName()) == 0 &&
            SameRecord(static_cast<const ZOA_ConfigObj*>(f), child))
            return static_cast<const ZOA_ConfigObj*>(f);
    return nullptr;
}

} // namespace

int IsSecretField(const char* name) {
    return std::strstr(name, "Password") || std::strstr(name, "password") ? 1 : 0;
}

void StripSecrets(ZOA_ConfigObj* obj) {
    ZOA_Field* f = obj->GetHead();
    while (f) {
        // Fetched first, because f may be destroyed below.
        ZOA_Field* next = f->GetNext();
        if (f->IsObject()) {
            StripSecrets(static_cast<ZOA_ConfigObj*>(f));
        } else if (IsSecretField(f->GetName())) {
            ZOA_Field* removed = nullptr;
            if (obj->RemoveField(f)) removed = f;
            ZOA_Destroy(removed);
        }
        f = next;
    }
}

void KeepStoredSecrets(const ZOA_ConfigObj& stored, ZOA_ConfigObj* incoming) {
    for (ZOA_Field* f = incoming->GetHead(); f; f = f->GetNext()) {
        if (f->IsObject()) {
            auto* child = static_cast<ZOA_ConfigObj*>(f);
            // An object without a counterpart, such as a new record or one whose account was
            // renamed, keeps its empty secrets.
            if (const ZOA_ConfigObj* match = Counterpart(&stored, child)) KeepStoredSecrets(*match, child);
        } else if (IsEmptySecret(f)) {
            // Repeated names are paired by position: the second empty field of a name takes the
            // value of the second stored one.
            const ZOA_Field* kept = NthNamed(&stored, f->GetName(), OrderOf(f));
            if (kept && !kept->IsObject() && kept->GetValueLength() > 0)
                f->SetValue(kept->GetValue(), kept->GetValueLength(), kept->GetKind());
        }
    }
}

} // namespace norv
