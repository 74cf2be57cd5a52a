// The saved accounts of the user's shares handed to the share back-end: the desktop program and
// the console both start from the same list.
#pragma once

class ZOA_NetShareList;

namespace norv {

// Clears the back-end's accounts, then gives every named share its own account, or an empty one
// when it uses no custom login.
void ApplyShareCredentials(ZOA_NetShareList* shares);

} // namespace norv
