// The server's file system as a norvsrv connection offers it: browsing a directory is for
// administrators only.
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/ZOA_Directory.h"
#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace norv {
// Lists a server directory for an administrator and returns it as a config object. The path is
// parsed into a ZOA_Directory, which is then serialized into the reply; the out-parameters are
// written only after both steps succeed. The level argument has no effect.
int ServerConnection::GetDirectory(const char* path, const char* filter, uint32_t flags, uint32_t level,
                                   uint32_t updateAttributes, uint32_t* statusCode,
                                   ZOA_ConfigObj** directory) {
    (void)level;
    if (!Allowed(kPermAdmin, "GetDirectory")) return 0;
    ZOA_Directory listing;
    uint32_t error = 0;
    // A nonzero updateAttributes only adds this flag to those the client sent; zero does not clear
    // it if the client set it.
    if (updateAttributes) flags |= ZOA_DIR_PARSE_INFO;
    if (!listing.Parse(path, filter, flags, &error)) {
        m_state->Debug(4, "GetDirectory: %s cannot be listed (%s)", path,
                       std::strerror(static_cast<int>(error)));
        return 0;
    }
    auto object = std::make_unique<ZOA_ConfigObj>("DirectoryObj");
    // On this early return the unique_ptr still owns the object and frees it; release below passes
    // it to the caller.
    if (!listing.Serialize(object.get())) return 0;
    *statusCode = 1;
    *directory = object.release();
    return 1;
}

} // namespace norv
