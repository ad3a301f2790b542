#pragma once
// What the machine-preset list asks of its owner: the work behind its load, save as and delete,
// done as the preset bar does it, so both send the device the same. The owner implements it and
// gives it to the list, so the list never names the view.

#include <string>

class CWnd;

class CPresetListHost
{
public:
    // Machine preset n (1..6) read from the device as the live set under its name; nothing while no
    // device is connected.
    virtual void LoadMachinePreset(int n) = 0;

    // The live settings stored as preset n under a name asked for over pOwner; the name stored,
    // else empty (asking cancelled, the name refused or no device).
    virtual std::string SaveMachinePresetAs(int n, CWnd* pOwner) = 0;

    // The name of machine preset n deleted once the user agreed and while a device is connected;
    // 1 then, else 0.
    virtual int DeleteMachinePreset(const std::string& caption, int n) = 0;

protected:
    ~CPresetListHost() = default;
};
