#pragma once
// What the gain strip asks of the view that holds it. The view implements it and gives it to the
// strip, so the strip never names the view.

class CGainHost
{
public:
    // A level refused and restored by the user: the device is sent the preset number again.
    virtual void RestorePresetNo() = 0;

    // The mute toggle: the view holds back its item-list refreshes for a second, so the device's
    // old byte does not flip the toggle back, and marks the device-wide values pending.
    virtual void HoldItemListRefresh() = 0;
    virtual void MarkSystemPending() = 0;

    // The keyboard walk leaves the strip for the output page's high-pass field.
    virtual void FocusHighPassField() = 0;

protected:
    ~CGainHost() = default;
};
