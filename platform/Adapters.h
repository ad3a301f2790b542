#pragma once
// The PC's network adapters as the subnet test sees them: for each adapter that is up, its first
// IPv4 address and mask as dotted text. The loopback adapter is one of them. A list the system
// refuses is empty, and why goes to the log.

#include <string>
#include <vector>

// One adapter's first IPv4 address.
struct AdapterAddress
{
    std::string m_strIp;
    std::string m_strMask;
};

class CAdapters
{
public:
    static std::vector<AdapterAddress> List();
};
