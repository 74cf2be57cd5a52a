// Secrets of the server's configuration across a client's round trip: the server never hands its
// stored passwords out (every field named for one is dropped), so a configuration that comes back
// holds them empty; an empty one then keeps the stored secret instead of wiping it.
#pragma once

class ZOA_ConfigObj;

namespace norv {

// 1 for a field whose name says it holds a password.
int IsSecretField(const char* name);

// Drops every secret field of obj, at any depth.
void StripSecrets(ZOA_ConfigObj* obj);

// Gives each empty (or absent-valued) secret field of incoming the value of its counterpart in
// stored. Counterparts: the same field of the matching object, where an object that holds secrets
// itself (a share, a drive, an account) matches only a stored one of the same name whose "...Name"
// fields (share name, user name) are all equal, so that no record gets another record's password;
// other objects match by name and order.
void KeepStoredSecrets(const ZOA_ConfigObj& stored, ZOA_ConfigObj* incoming);

} // namespace norv
