/*
 * Picks a test address from the three documentation networks, trying them in order, that no local
 * adapter's subnet covers.
 */
#include "tests/devicesim/SimNetwork.h"

#include "link/Net_Socket.h"
#include "platform/Adapters.h"

#include <stdexcept>

std::string UncoveredTestAddress()
{
    const std::vector<AdapterAddress> adapters = CAdapters::List();
    for (const char* candidate : {"203.0.113.77", "198.51.100.77", "192.0.2.77"})
    {
        bool covered = false;
        for (const AdapterAddress& adapter : adapters)
            covered = covered || CNet_Socket::IsAdapterOnDeviceSubnet(adapter.m_strIp, adapter.m_strMask, candidate);
        if (!covered)
            return candidate;
    }
    // This is thrown only when all three candidates fall inside some adapter's subnet.
    throw std::runtime_error("every documentation network is local here");
}
