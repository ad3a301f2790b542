#pragma once
// USB switched off: a backend that finds no device and opens none. The program takes it when
// VYJ_USB=off, so that a run against the simulated device, or a test of the whole program, never
// reaches a real device plugged into the machine.

#include "platform/HidBackend.h"

class CHidNoBackend : public CHidBackend
{
public:
    // CHidBackend
    std::vector<HidDeviceInfo> Enumerate() override { return {}; }
    HidHandle Open(const std::string&) override { return InvalidHidHandle; }
    void Close(HidHandle) override {}
    HidWait Write(HidHandle, const BYTE*, int) override { return HidWait::Failed; }
    HidWait Read(HidHandle, BYTE*, int) override { return HidWait::Failed; }
    void Purge(HidHandle) override {}
};
