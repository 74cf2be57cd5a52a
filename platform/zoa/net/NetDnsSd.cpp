#include "zoa/net/NetDnsSd.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace norv {
namespace {

struct DnsSdBrowse {
    AvahiSimplePoll* poll = nullptr;
    std::vector<std::string> found;
    int pendingResolvers = 0;
    bool listed = false; // the daemon said it has given everything it knows now
    bool failed = false;
};

void DnsSdResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                   const char*, const char*, const char*, const char*, const AvahiAddress* address,
                   uint16_t port, AvahiStringList*, AvahiLookupResultFlags, void* context) {
    auto* browse = static_cast<DnsSdBrowse*>(context);
    if (event == AVAHI_RESOLVER_FOUND && address && address->proto == AVAHI_PROTO_INET) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        std::string host = text;
        if (port != 445 && port != 0) host += ":" + std::to_string(port);
        if (std::find(browse->found.begin(), browse->found.end(), host) == browse->found.end())
            browse->found.push_back(host);
    }
    avahi_service_resolver_free(resolver);
    --browse->pendingResolvers;
}

void DnsSdBrowsed(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                  AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                  AvahiLookupResultFlags, void* context) {
    auto* browse = static_cast<DnsSdBrowse*>(context);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        if (avahi_service_resolver_new(avahi_service_browser_get_client(browser), interface, protocol, name,
                                       type, domain, AVAHI_PROTO_INET, static_cast<AvahiLookupFlags>(0),
                                       DnsSdResolved, browse))
            ++browse->pendingResolvers;
        break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
        browse->listed = true;
        break;
    case AVAHI_BROWSER_FAILURE:
        browse->failed = true;
        break;
    default:
        break;
    }
}

struct DnsSdFree {
    void operator()(AvahiSimplePoll* p) const { avahi_simple_poll_free(p); }
    void operator()(AvahiClient* c) const { avahi_client_free(c); }
    void operator()(AvahiServiceBrowser* b) const { avahi_service_browser_free(b); }
};

} // namespace

int BrowseSmbHosts(std::vector<std::string>* hosts, uint32_t timeoutMs) {
    DnsSdBrowse browse;
    std::unique_ptr<AvahiSimplePoll, DnsSdFree> poll(avahi_simple_poll_new());
    if (!poll) return 0;
    browse.poll = poll.get();
    int error = 0;
    // No daemon: the client cannot be made, and nothing waits for one to appear.
    std::unique_ptr<AvahiClient, DnsSdFree> client(avahi_client_new(
        avahi_simple_poll_get(poll.get()), static_cast<AvahiClientFlags>(0), nullptr, nullptr, &error));
    if (!client) return 0;
    // Resolvers are freed by their callbacks, or with the client when the time runs out.
    std::unique_ptr<AvahiServiceBrowser, DnsSdFree> browser(
        avahi_service_browser_new(client.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, "_smb._tcp", nullptr,
                                  static_cast<AvahiLookupFlags>(0), DnsSdBrowsed, &browse));
    if (!browser) return 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!browse.failed && !(browse.listed && browse.pendingResolvers == 0)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        if (avahi_simple_poll_iterate(poll.get(), static_cast<int>(std::min<long long>(left, 100))) != 0)
            break;
    }
    browser.reset();
    client.reset();
    hosts->insert(hosts->end(), browse.found.begin(), browse.found.end());
    return 1;
}

} // namespace norv
