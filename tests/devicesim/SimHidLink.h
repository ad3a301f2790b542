#pragma once
// The simulated device behind a fake HID device: each report the program writes goes to the
// device's framer (the zero padding after a frame is hunted over), and each reply comes back in
// 64-byte input reports, the last one zero-padded. Replies are not cut into smaller pieces here:
// a HID report always carries 64 bytes.

class CHidFakeDevice;
class CSimDevice;

class CSimHidLink
{
public:
    // Attaches the device to the fake HID device for the life of the link.
    CSimHidLink(CSimDevice& device, CHidFakeDevice& hid);
    ~CSimHidLink();
    CSimHidLink(const CSimHidLink&) = delete;
    CSimHidLink& operator=(const CSimHidLink&) = delete;

private:
    void OnReport(const unsigned char* data);

    CSimDevice& m_device;
    CHidFakeDevice& m_hid;
};
