#pragma once
// A dialog over the form that shows values read from the device, loaded as it opens. A device read
// afresh while it is open replaces them: the view then has every open one show them again, so that
// none shows what the device no longer holds.

class CDeviceValuesView
{
public:
    // Every open one shows the device's values again.
    static void RefreshOpen();

    // The values the program now holds of the device, shown.
    virtual void ShowDeviceValues() = 0;

protected:
    ~CDeviceValuesView() = default;
};
