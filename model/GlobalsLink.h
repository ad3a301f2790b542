#pragma once
// Program state, link: where the device is, which link is in use and what the link last learnt.
// The transport view opens and closes the link on the user-interface thread; the I/O worker runs
// the exchanges over it.
//
//   variable            written by                      read by                      guarded by
//   DeviceIp,
//   DevicePort          UI (start-up, settings)         UI, worker (connect),        set while no worker
//                                                       ping thread                  or watchdog runs
//   CurrentHidPath,
//   HidDevicePaths,
//   UsbChoicePaths      UI                              UI                           UI thread only
//   HidReadHandle,
//   HidWriteHandle      UI (open, close)                UI, worker                   atomic
//   OnlineFlag          UI (view, once read)            UI, worker (setters, scan)   atomic
//   InterfaceType       UI (connect)                    UI, worker                   atomic
//   TransferActive      UI                              UI, worker                   atomic
//   LinkUp              UI, worker (link lost)          UI, worker                   atomic
//   ItemListValues      worker (dispatch)               UI, worker (scan)            atomic each
//   PerfCounterFrequency  constant from start-up        all                          none needed

#include "platform/HidHandle.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The device's network address: the Wi-Fi module's factory address unless the environment
// (VYJ_DEVICE_IP, VYJ_DEVICE_PORT) names another at start-up.
inline constexpr char DefaultDeviceIp[] = "10.10.100.254";
inline constexpr int DefaultDevicePort = 8899;
extern std::string DeviceIp;
extern int DevicePort;
void ResetDeviceAddress();              // back to the factory address and port
void LoadDeviceAddressFromEnvironment(); // numeric IPv4 and ports 1..65535 only; else the default stays

// Device paths: the one in use, every matching HID device found, and those offered in a device menu.
extern std::string CurrentHidPath;
extern std::vector<std::string> HidDevicePaths;
extern std::vector<std::string> UsbChoicePaths;

// The open HID device, shared by the transport and the I/O worker.
extern std::atomic<HidHandle> HidReadHandle;
extern std::atomic<HidHandle> HidWriteHandle;

// Link state shared with the I/O worker.
extern std::atomic<int> OnlineFlag;      // 1 once the live data are read: setters mark changes, the scan sends them
extern std::atomic<int> InterfaceType;   // 0 none, 1 USB HID, 2 network
extern std::atomic<int> TransferActive;  // 1 while a bulk transfer runs
extern std::atomic<int> LinkUp;          // the network link is up
extern std::atomic<int> ItemListValues[30]; // the device's last item-list report, one byte each

// The monotonic clock the I/O loops time themselves with: counts, and counts per second.
extern std::int64_t PerfCounterFrequency;
std::int64_t QueryPerfCounter();

// Puts the link state back to its start-up state: no link, no device, and the address the
// program starts with, the environment's choice included (so that tests, which name a loopback
// device there, stay on loopback across resets).
void ResetLinkGlobals();
