/*
 * Implements the recording device's hooks under D3D9Device. The device-state script answers
 * TestCooperativeLevel, Reset and Present from two queues of one-shot answers, a count of lost
 * calls and a not-reset flag. Clears and draws write the current render target's pixels through
 * D3D9SoftRaster, and only the back buffer has a stencil buffer. Record and RecordDraw append to
 * the call and draw logs, which the D3D9Recorder accessors hand out. Clearing and drawing happen
 * only while rasterisation is on and the device is neither lost nor waiting for a reset.
 */
#include "platform/d3d9/D3D9RecordingDevice.h"

#include <algorithm>

#include "platform/d3d9/D3D9SoftRaster.h"
#include "platform/d3d9/D3D9Surface.h"
#include "platform/d3d9/D3D9Texture.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/windows.h"

D3D9RecordingDevice::D3D9RecordingDevice(const D3DPRESENT_PARAMETERS& pp) : D3D9Device(pp)
{
    // Sizes the stencil buffer for the first back buffer. Until this runs the buffer is empty, and
    // DoDraw would draw without stencil.
    AfterReset();
}

void D3D9RecordingDevice::ClearLog()
{
    // Only the logs are emptied. The script counters, queued answers, present count and stencil
    // contents stay as they are.
    calls_.clear();
    draws_.clear();
}

std::size_t D3D9RecordingDevice::CountCalls(D3D9Call call) const
{
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [call](const D3D9RecordedCall& c) { return c.call == call; }));
}

void D3D9RecordingDevice::LoseDevice(UINT lostCalls)
{
    // Setting notReset_ as well means that once lostCalls_ runs down, TestCooperativeLevel answers
    // DEVICENOTRESET rather than OK. LoseDevice(0) therefore goes straight to the not-reset state.
    lostCalls_ = lostCalls;
    notReset_ = true;
}

HRESULT D3D9RecordingDevice::DoTestCooperativeLevel()
{
    // Queued answers come first and use up none of the lost count. For example, with one queued
    // code and LoseDevice(2), the calls answer the code, DEVICELOST, DEVICELOST, then
    // DEVICENOTRESET until a Reset succeeds.
    if (!cooperativeQueue_.empty()) {
        const HRESULT hr = cooperativeQueue_.front();
        cooperativeQueue_.pop_front();
        return hr;
    }
    if (lostCalls_ > 0) {
        --lostCalls_;
        return D3DERR_DEVICELOST;
    }
    return notReset_ ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT D3D9RecordingDevice::DoReset(D3DPRESENT_PARAMETERS& pp)
{
    // A queued success is consumed and falls through to the ordinary checks, so it cannot reset a
    // lost device. A queued failure returns at once and leaves notReset_ set.
    if (!resetQueue_.empty()) {
        const HRESULT hr = resetQueue_.front();
        resetQueue_.pop_front();
        if (FAILED(hr))
            return hr;
    }
    // Reset does not count down lostCalls_; only TestCooperativeLevel does.
    if (lostCalls_ > 0)
        return D3DERR_DEVICELOST;
    // A zero size means the window's client area.
    HWND window = pp.hDeviceWindow ? pp.hDeviceWindow : Parameters().hDeviceWindow;
    RECT client{0, 0, 0, 0};
    // The client area is read only when a dimension is zero. For example, width 0 and height 600
    // on an 800 x 600 client gives 800 x 600. With no window both fall to zero and the reset fails
    // as INVALIDCALL.
    if (window && (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0))
        GetClientRect(window, &client);
    if (pp.BackBufferWidth == 0)
        pp.BackBufferWidth = static_cast<UINT>(client.right - client.left);
    if (pp.BackBufferHeight == 0)
        pp.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0)
        return D3DERR_INVALIDCALL;
    notReset_ = false;
    return D3D_OK;
}

void D3D9RecordingDevice::AfterReset()
{
    stencil_.assign(static_cast<size_t>(Parameters().BackBufferWidth) * Parameters().BackBufferHeight, 0);
}

HRESULT D3D9RecordingDevice::DoPresent()
{
    // While the device is lost or not yet reset, Present neither counts the frame nor tells the
    // platform about it.
    if (lostCalls_ > 0 || notReset_)
        return D3DERR_DEVICELOST;
    ++presents_;
    PlatformFramePresented();
    return D3D_OK;
}

void D3D9RecordingDevice::DoClear(const RECT& r, DWORD flags, D3DCOLOR color, DWORD stencil)
{
    if (!Drawing())
        return;
    D3D9Surface& target = CurrentRenderTarget();
    // Stencil is cleared only when the target is the back buffer, because stencil_ belongs to it
    // alone. Rows are indexed by the target's width, and the rectangle is used as given.
    const bool withStencil = &target == &BackBufferSurface();
    for (LONG y = r.top; y < r.bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * target.Width();
        if (flags & D3DCLEAR_TARGET)
            std::fill(target.Pixels().begin() + static_cast<std::ptrdiff_t>(row + r.left),
                target.Pixels().begin() + static_cast<std::ptrdiff_t>(row + r.right), color);
        if ((flags & D3DCLEAR_STENCIL) && withStencil)
            std::fill(stencil_.begin() + static_cast<std::ptrdiff_t>(row + r.left),
                stencil_.begin() + static_cast<std::ptrdiff_t>(row + r.right), static_cast<uint8_t>(stencil));
    }
    target.Touch();
}

void D3D9RecordingDevice::DoDraw(const D3D9DrawBatch& batch)
{
    if (!Drawing())
        return;
    D3D9Surface& surface = CurrentRenderTarget();
    D3D9RasterTarget target;
    target.color = surface.Pixels().data();
    target.width = surface.Width();
    target.height = surface.Height();
    // Only the back buffer has the automatic depth-stencil buffer; render
    // textures are drawn without stencil.
    target.stencil = &surface == &BackBufferSurface() && !stencil_.empty() ? stencil_.data() : nullptr;
    // The clip is the viewport trimmed to the surface. For example, X 100 with width 2000 on a
    // 1920-wide surface gives right 1920. The rasteriser tests pixels against the half-open [left,
    // right) x [top, bottom).
    const D3DVIEWPORT9& vp = State().viewport;
    target.clip = RECT{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y),
        static_cast<LONG>(std::min<UINT>(vp.X + vp.Width, surface.Width())),
        static_cast<LONG>(std::min<UINT>(vp.Y + vp.Height, surface.Height()))};
    const D3D9Surface* textures[2] = {nullptr, nullptr};
    // Only level 0 of each bound texture is sampled, and stages beyond the second are not passed.
    for (DWORD s = 0; s < 2; ++s)
        if (D3D9Texture* t = BoundTexture(s))
            textures[s] = &t->Level0();
    D3D9SoftRaster::Draw(batch, State(), textures, target);
    surface.Touch();
}

bool D3D9RecordingDevice::DoReadSurface(D3D9Surface& surface, std::vector<uint32_t>& out)
{
    out = surface.Pixels();
    // The top byte of an X8R8G8B8 pixel carries no alpha. It is forced to 0xff in the copy only,
    // so readers see opaque pixels while the stored ones stay as written.
    if (surface.Format() == D3DFMT_X8R8G8B8)
        for (auto& p : out)
            p |= 0xff000000u;
    return true;
}

const std::vector<uint32_t>& D3D9RecordingDevice::BackBufferPixels() const
{
    return BackBufferSurface().Pixels();
}

void D3D9RecordingDevice::Record(D3D9Call call, std::array<DWORD, 5> args, HRESULT result)
{
    D3D9RecordedCall c;
    c.call = call;
    c.args = args;
    c.result = result;
    calls_.push_back(c);
}

void D3D9RecordingDevice::RecordDraw(D3D9RecordedDraw&& draw, HRESULT)
{
    // Links the draw to the call logged just before it when that call is a draw call, so that
    // D3D9RecordedCall::draw indexes draws_. If the last call is of another kind, the draw is
    // logged but no call points at it.
    if (!calls_.empty()
        && (calls_.back().call == D3D9Call::DrawPrimitiveUP || calls_.back().call == D3D9Call::DrawIndexedPrimitive))
        calls_.back().draw = draws_.size();
    draws_.push_back(std::move(draw));
}
