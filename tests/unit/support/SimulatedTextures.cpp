/*
 * Opens a Direct3D 9 interface and a device with a 64 x 64 windowed back buffer, then hands out
 * level 0 of each texture it makes. Textures are released first, then the device, then the
 * interface.
 */
#include "support/SimulatedTextures.h"

#include "platform/d3d9/D3D9Texture.h"

namespace rendertest {

SimulatedTextures::SimulatedTextures()
{
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    // Without an interface, device_ stays null and Make returns null.
    if (!d3d_)
        return;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    if (d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
            &device_)
        != D3D_OK)
        device_ = nullptr;
}

SimulatedTextures::~SimulatedTextures()
{
    for (IDirect3DTexture9* t : textures_)
        t->Release();
    if (device_)
        device_->Release();
    if (d3d_)
        d3d_->Release();
}

D3D9Surface* SimulatedTextures::Make(int w, int h, bool renderTarget)
{
    IDirect3DTexture9* texture = nullptr;
    if (!device_
        || device_->CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), 1,
               renderTarget ? D3DUSAGE_RENDERTARGET : 0, D3DFMT_A8R8G8B8,
               renderTarget ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &texture, nullptr)
            != D3D_OK)
        return nullptr;
    // Kept so the destructor releases it; the returned surface lives until then.
    textures_.push_back(texture);
    return &static_cast<D3D9Texture*>(texture)->Level0();
}

} // namespace rendertest
