#pragma once
// What the compact preset panel asks of the view that would hold it: the connection menu, the
// link's state, a device preset read, the language of the main form, and whether a transfer's
// progress is on show. The panel never names the view.

class CPresetPanelHost
{
public:
    // Runs the connection menu (disconnects when connected); TRUE when connected afterwards.
    virtual int PromptConnection() = 0;
    virtual int IsConnected() const = 0;
    // Reads device preset n (1..6) into the live set.
    virtual void ReadPresetFromDevice(int n) = 0;
    // The main form follows a language switch made on the panel.
    virtual void ApplyLanguage() = 0;
    // TRUE while a transfer's progress blinks (the panel then stays open).
    virtual int IsTransferShowing() const = 0;

protected:
    ~CPresetPanelHost() = default;
};
