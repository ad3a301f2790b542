/*
 * Walks the system's interface list and keeps, for each adapter name that is up, its first entry
 * carrying an IPv4 address and mask.
 */
#include "platform/Adapters.h"

#include "platform/PlatformError.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <set>

namespace {

std::string DottedText(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    // Callers pass only AF_INET addresses, so reading the address as sockaddr_in holds.
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

} // namespace

std::vector<AdapterAddress> CAdapters::List()
{
    std::vector<AdapterAddress> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        CPlatformError::FromErrno("network adapter list", errno).Log();
        return adapters;
    }
    std::set<std::string> seen;
    for (ifaddrs* p = list; p; p = p->ifa_next)
    {
        bool usable = p->ifa_addr && p->ifa_netmask && p->ifa_addr->sa_family == AF_INET && (p->ifa_flags & IFF_UP);
        // The insert fails for a name already seen, so that adapter's later addresses are skipped.
        if (usable && seen.insert(p->ifa_name).second)
            adapters.push_back({DottedText(p->ifa_addr), DottedText(p->ifa_netmask)});
    }
    freeifaddrs(list);
    return adapters;
}
