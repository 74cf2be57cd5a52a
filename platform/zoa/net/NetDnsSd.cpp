/*
 * Finds SMB servers on the local network by driving the Avahi client library from a poll loop on
 * the calling thread. BrowseSmbHosts builds poll, client and browser, then iterates; the
 * iterations call DnsSdBrowsed, which starts a resolver for a new service, and DnsSdResolved,
 * which turns its answer into host text. Both callbacks write to one DnsSdBrowse on the stack of
 * BrowseSmbHosts, without a lock, so the Avahi objects must be gone before it is.
 */
#include "zoa/net/NetDnsSd.h"

#include "zoa/core/SharedLibrary.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace norv {
namespace {

// The Avahi client and what it brings (D-Bus, systemd and theirs) are opened at the first browse,
// not at every start of the program (SharedLibrary.h).
struct AvahiApi {
    // decltype takes only the type from the Avahi header, so naming the function here creates no
    // link-time reference to the library.
    decltype(&::avahi_address_snprint) address_snprint = nullptr;
    decltype(&::avahi_service_resolver_free) service_resolver_free = nullptr;
    decltype(&::avahi_service_resolver_new) service_resolver_new = nullptr;
    decltype(&::avahi_service_browser_get_client) service_browser_get_client = nullptr;
    decltype(&::avahi_simple_poll_free) simple_poll_free = nullptr;
    decltype(&::avahi_client_free) client_free = nullptr;
    decltype(&::avahi_service_browser_free) service_browser_free = nullptr;
    decltype(&::avahi_simple_poll_new) simple_poll_new = nullptr;
    decltype(&::avahi_client_new) client_new = nullptr;
    decltype(&::avahi_simple_poll_get) simple_poll_get = nullptr;
    decltype(&::avahi_service_browser_new) service_browser_new = nullptr;
    decltype(&::avahi_simple_poll_iterate) simple_poll_iterate = nullptr;
};

// The static is set once, by the first call. A null result is kept as well, so a library installed
// later is noticed only after a restart.
const AvahiApi* LoadAvahi() {
    static const AvahiApi* const loaded =
        LoadSharedApi<AvahiApi>("libavahi-client.so.3", "the Avahi client", [](void* handle, AvahiApi& api) {
            return BindSymbol(handle, "avahi_address_snprint", &api.address_snprint) &&
                   BindSymbol(handle, "avahi_service_resolver_free", &api.service_resolver_free) &&
                   BindSymbol(handle, "avahi_service_resolver_new", &api.service_resolver_new) &&
                   BindSymbol(handle, "avahi_service_browser_get_client", &api.service_browser_get_client) &&
                   BindSymbol(handle, "avahi_simple_poll_free", &api.simple_poll_free) &&
                   BindSymbol(handle, "avahi_client_free", &api.client_free) &&
                   BindSymbol(handle, "avahi_service_browser_free", &api.service_browser_free) &&
                   BindSymbol(handle, "avahi_simple_poll_new", &api.simple_poll_new) &&
                   BindSymbol(handle, "avahi_client_new", &api.client_new) &&
                   BindSymbol(handle, "avahi_simple_poll_get", &api.simple_poll_get) &&
                   BindSymbol(handle, "avahi_service_browser_new", &api.service_browser_new) &&
                   BindSymbol(handle, "avahi_simple_poll_iterate", &api.simple_poll_iterate);
        });
    return loaded;
}

// Only once LoadAvahi succeeded.
const AvahiApi& Avahi() {
    return *LoadAvahi();
}

struct DnsSdBrowse {
    AvahiSimplePoll* poll = nullptr;
    std::vector<std::string> found;
    // Resolvers started whose callback has not come yet. Zero alone does not end the browse,
    // because before listed is set more services may still be reported.
    int pendingResolvers = 0;
    bool listed = false; // the daemon said it has given everything it knows now
    bool failed = false;
};

// Frees its resolver at the first event, whatever that is, so one resolver gives at most one
// address.
void DnsSdResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                   const char*, const char*, const char*, const char*, const AvahiAddress* address,
                   uint16_t port, AvahiStringList*, AvahiLookupResultFlags, void* context) {
    auto* browse = static_cast<DnsSdBrowse*>(context);
    if (event == AVAHI_RESOLVER_FOUND && address && address->proto == AVAHI_PROTO_INET) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        Avahi().address_snprint(text, sizeof text, address);
        std::string host = text;
        if (port != 445 && port != 0) host += ":" + std::to_string(port);
        if (std::find(browse->found.begin(), browse->found.end(), host) == browse->found.end())
            browse->found.push_back(host);
    }
    // Failed lookups must reach these two lines too: a count that never returns to zero would hold
    // the loop until its time runs out.
    Avahi().service_resolver_free(resolver);
    --browse->pendingResolvers;
}

void DnsSdBrowsed(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                  AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                  AvahiLookupResultFlags, void* context) {
    auto* browse = static_cast<DnsSdBrowse*>(context);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        // A service seen on two interfaces arrives here twice and gets two resolvers.
        // AVAHI_PROTO_INET asks for an IPv4 address even when the announcement came over IPv6.
        // When no resolver could be made no callback will follow, so it is not counted.
        if (Avahi().service_resolver_new(Avahi().service_browser_get_client(browser), interface, protocol,
                                         name, type, domain, AVAHI_PROTO_INET,
                                         static_cast<AvahiLookupFlags>(0), DnsSdResolved, browse))
            ++browse->pendingResolvers;
        break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
        browse->listed = true;
        break;
    case AVAHI_BROWSER_FAILURE:
        browse->failed = true;
        break;
    // Removals end here as well: a host that withdraws its service during the browse stays in the
    // list.
    default:
        break;
    }
}

struct DnsSdFree {
    void operator()(AvahiSimplePoll* p) const { Avahi().simple_poll_free(p); }
    void operator()(AvahiClient* c) const { Avahi().client_free(c); }
    void operator()(AvahiServiceBrowser* b) const { Avahi().service_browser_free(b); }
};

} // namespace

int BrowseSmbHosts(std::vector<std::string>* hosts, uint32_t timeoutMs) {
    // Without the library there is no daemon to ask either.
    if (!LoadAvahi()) return 0;
    DnsSdBrowse browse;
    std::unique_ptr<AvahiSimplePoll, DnsSdFree> poll(Avahi().simple_poll_new());
    if (!poll) return 0;
    browse.poll = poll.get();
    int error = 0;
    // No daemon: the client cannot be made, and nothing waits for one to appear.
    std::unique_ptr<AvahiClient, DnsSdFree> client(Avahi().client_new(
        Avahi().simple_poll_get(poll.get()), static_cast<AvahiClientFlags>(0), nullptr, nullptr, &error));
    if (!client) return 0;
    // Resolvers are freed by their callbacks, or with the client when the time runs out.
    std::unique_ptr<AvahiServiceBrowser, DnsSdFree> browser(
        Avahi().service_browser_new(client.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, "_smb._tcp", nullptr,
                                    static_cast<AvahiLookupFlags>(0), DnsSdBrowsed, &browse));
    if (!browser) return 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Ends early on a browser failure, or once the first listing is complete and its resolvers
    // have answered. Hosts found before a failure or timeout are still returned, with 1.
    while (!browse.failed && !(browse.listed && browse.pendingResolvers == 0)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        // With 250 ms left on a quiet network the waits are at most 100, 100 and about 50 ms.
        if (Avahi().simple_poll_iterate(poll.get(), static_cast<int>(std::min<long long>(left, 100))) != 0)
            break;
    }
    // Freeing the client also frees the browsers that belong to it, so the browser has to go first
    // or its pointer would be freed twice. On an early return the reverse order of declaration
    // does the same.
    browser.reset();
    client.reset();
    hosts->insert(hosts->end(), browse.found.begin(), browse.found.end());
    return 1;
}

} // namespace norv
