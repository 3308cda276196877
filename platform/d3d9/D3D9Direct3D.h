/*
 * Factory object for either backend; the backend chosen at construction decides where the adapter
 * mode comes from and which device CreateDevice builds.
 */
#pragma once
// IDirect3D9 of either backend: adapter mode, capabilities and device
// creation.
#include "platform/d3d9/d3d9.h"

class D3D9Direct3D final : public IDirect3D9 {
public:
    enum class Backend { OpenGL, Recording };

    explicit D3D9Direct3D(Backend backend) : backend_(backend) {}

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
        D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    Backend backend_;
    // Starts at 1 for the creator's reference; Release deletes the object when it reaches 0.
    ULONG refs_ = 1;
};
