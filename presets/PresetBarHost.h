#pragma once
// What the machine-preset bar asks of its owner: the device's link state, and the work behind its
// buttons. The owner implements it and gives it to the bar, so the bar never names the view.

#include <string>

class CPresetBarHost
{
public:
    // TRUE while a device is connected.
    virtual int IsDeviceConnected() const = 0;

    // A preset button pressed: mode 1 recalls machine preset n (1..6), mode 0 stores the live
    // settings as preset n; the name entered for a successful store, else empty.
    virtual std::string LoadOrSaveMachinePreset(int nMode, int n) = 0;

    // The name of machine preset n deleted once the user agreed; 1 then, else 0. The caption is
    // the button's own.
    virtual int DeleteMachinePreset(const std::string& caption, int n) = 0;

protected:
    ~CPresetBarHost() = default;
};
