/*
 * Defines the link state, the device address and the clock the I/O loops use.
 * LoadDeviceAddressFromEnvironment changes DeviceIp or DevicePort only for a value that passes its
 * check, and reports any other value to stderr. ResetLinkGlobals returns everything to start-up
 * values, the environment's address included.
 */
#include "model/GlobalsLink.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

std::string DeviceIp = DefaultDeviceIp;
int DevicePort = DefaultDevicePort;

std::string CurrentHidPath;
std::vector<std::string> HidDevicePaths;
std::vector<std::string> UsbChoicePaths;

std::atomic<HidHandle> HidReadHandle{InvalidHidHandle};
std::atomic<HidHandle> HidWriteHandle{InvalidHidHandle};

std::atomic<int> OnlineFlag{0};
std::atomic<int> InterfaceType{0};
std::atomic<int> TransferActive{0};
std::atomic<int> LinkUp{0};
std::atomic<int> ItemListValues[30] = {};

// Known from the first instruction on, so no elapsed-time check can ever divide by zero.
std::int64_t PerfCounterFrequency = std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num;

namespace {

// A dotted-quad IPv4 address such as 192.168.1.20; no host names, no shortened forms.
bool IsNumericIpv4(const char* text)
{
    in_addr address{};
    return inet_pton(AF_INET, text, &address) == 1;
}

// A TCP port in plain decimal digits, 1..65535; 0 when the text is anything else.
int ParsePort(const char* text)
{
    // A long holds every value reached, because the bound test runs before each digit is added, so
    // 655359 is the largest. For example "700000" stops at its sixth digit. Empty text skips the
    // loop and the range check rejects the 0. Leading zeros are accepted, so "08899" gives 8899.
    long port = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || port > 65535)
            return 0;
        port = port * 10 + (*c - '0');
    }
    return (port >= 1 && port <= 65535) ? static_cast<int>(port) : 0;
}

void ReportIgnoredVariable(const char* name, const char* value, const std::string& kept)
{
    std::fprintf(stderr, "%s=\"%s\" is not usable; keeping %s\n", name, value, kept.c_str());
}

} // namespace

void ResetDeviceAddress()
{
    DeviceIp = DefaultDeviceIp;
    DevicePort = DefaultDevicePort;
}

void LoadDeviceAddressFromEnvironment()
{
    if (const char* ip = std::getenv("VYJ_DEVICE_IP")) {
        if (IsNumericIpv4(ip))
            DeviceIp = ip;
        else
            ReportIgnoredVariable("VYJ_DEVICE_IP", ip, DeviceIp);
    }
    if (const char* port = std::getenv("VYJ_DEVICE_PORT")) {
        if (int value = ParsePort(port))
            DevicePort = value;
        else
            ReportIgnoredVariable("VYJ_DEVICE_PORT", port, std::to_string(DevicePort));
    }
}

std::int64_t QueryPerfCounter()
{
    // Counts in steady_clock's own period, the same unit PerfCounterFrequency is derived from, so
    // a difference divided by it is seconds.
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

void ResetLinkGlobals()
{
    // The factory address goes first, so an unset or rejected variable leaves the default in place
    // rather than an address from before the reset.
    ResetDeviceAddress();
    LoadDeviceAddressFromEnvironment();
    CurrentHidPath.clear();
    HidDevicePaths.clear();
    UsbChoicePaths.clear();
    HidReadHandle = InvalidHidHandle;
    HidWriteHandle = InvalidHidHandle;
    OnlineFlag = 0;
    InterfaceType = 0;
    TransferActive = 0;
    LinkUp = 0;
    for (auto& value : ItemListValues)
        value = 0;
}
