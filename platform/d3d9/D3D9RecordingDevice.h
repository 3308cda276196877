/*
 * Declares the simulated device. It derives from D3D9Device for the Direct3D behaviour and
 * implements D3D9Recorder for tests. It overrides the Do hooks to answer from its script and draw
 * in software, and overrides Record and RecordDraw to keep the logs. The script lives in four
 * members (two queues of one-shot answers, a count of lost TestCooperativeLevel calls and a
 * not-reset flag), and Drawing() reads the last two together with the rasterise switch.
 */
#pragma once
// The device of the simulated platform: no GPU. Keeps every surface as
// pixels, rasterises draws in software, records calls and plays the
// device-state script described in D3D9Recording.h.
#include <deque>
#include <vector>

#include "platform/d3d9/D3D9Device.h"
#include "platform/d3d9/D3D9Recording.h"

class D3D9RecordingDevice final : public D3D9Device, public D3D9Recorder {
public:
    explicit D3D9RecordingDevice(const D3DPRESENT_PARAMETERS& pp);

    // D3D9Recorder
    const std::vector<D3D9RecordedCall>& Calls() const override { return calls_; }
    const std::vector<D3D9RecordedDraw>& Draws() const override { return draws_; }
    void ClearLog() override;
    std::size_t CountCalls(D3D9Call call) const override;
    void LoseDevice(UINT lostCalls) override;
    // Queued answers are taken from the front, one per call, and ClearLog leaves them in place.
    void QueueCooperativeLevelResult(HRESULT result) override { cooperativeQueue_.push_back(result); }
    void QueueResetResult(HRESULT result) override { resetQueue_.push_back(result); }
    UINT LiveResources(D3DPOOL pool) const override { return LiveResourceCount(pool); }
    D3DPRESENT_PARAMETERS PresentParameters() const override { return Parameters(); }
    UINT PresentCount() const override { return presents_; }
    void SetRasterize(bool on) override { rasterize_ = on; }
    const std::vector<uint32_t>& BackBufferPixels() const override;
    const std::vector<uint8_t>& StencilPixels() const override { return stencil_; }
    UINT BackBufferWidth() const override { return Parameters().BackBufferWidth; }
    UINT BackBufferHeight() const override { return Parameters().BackBufferHeight; }

protected:
    HRESULT DoTestCooperativeLevel() override;
    HRESULT DoReset(D3DPRESENT_PARAMETERS& pp) override;
    void AfterReset() override;
    HRESULT DoPresent() override;
    void DoClear(const RECT& rect, DWORD flags, D3DCOLOR color, DWORD stencil) override;
    void DoDraw(const D3D9DrawBatch& batch) override;
    bool DoReadSurface(D3D9Surface& surface, std::vector<uint32_t>& out) override;
    void Record(D3D9Call call, std::array<DWORD, 5> args, HRESULT result) override;
    bool RecordsDraws() const override { return true; }
    void RecordDraw(D3D9RecordedDraw&& draw, HRESULT result) override;

private:
    // Clears and draws are skipped while rasterisation is off, while lost calls remain, and until
    // a successful Reset clears notReset_.
    bool Drawing() const { return rasterize_ && lostCalls_ == 0 && !notReset_; }

    std::vector<D3D9RecordedCall> calls_;
    std::vector<D3D9RecordedDraw> draws_;
    std::deque<HRESULT> cooperativeQueue_;
    std::deque<HRESULT> resetQueue_;
    // Only TestCooperativeLevel counts this down. While it is above zero, Reset and Present report
    // DEVICELOST.
    UINT lostCalls_ = 0;
    bool notReset_ = false;
    UINT presents_ = 0;
    bool rasterize_ = true;
    // Holds one byte per back-buffer pixel, row-major like the colour pixels. AfterReset sizes it
    // and fills it with zero.
    std::vector<uint8_t> stencil_;
};
