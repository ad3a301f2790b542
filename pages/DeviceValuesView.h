#pragma once
// A dialog over the form that shows values the device holds, loaded from the model as it opens.
// A live set read afresh while it is open replaces the model's values: the view then has every
// open one show them again, so that none shows what the device no longer holds.

class CDeviceValuesView
{
public:
    // Every open one shows the model's values again.
    static void RefreshOpen();

    virtual void ShowDeviceValues() = 0;

protected:
    ~CDeviceValuesView() = default;
};
