#pragma once

// An owner of default-pool device objects (render targets) that must be
// released before the device is reset and made again afterwards.
class IRendererListener {
public:
    virtual ~IRendererListener() = default;

    // The device is lost or about to be reset: release default-pool objects.
    virtual void OnDeviceLost() {}
    // The device has been reset: create them again.
    virtual void OnDeviceReset() {}
};
