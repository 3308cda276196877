#pragma once
// The fixed-function state a device keeps: render, texture-stage and sampler
// states, transforms and the viewport, with Direct3D 9's documented
// defaults. Shared by both backends.
#include <array>

#include "platform/d3d9/d3d9.h"

struct D3D9DeviceState {
    std::array<DWORD, D3D9_RENDERSTATE_COUNT> renderStates{};
    std::array<std::array<DWORD, D3D9_TEXTURESTAGESTATE_COUNT>, D3D9_MAX_TEXTURE_STAGES> stageStates{};
    std::array<std::array<DWORD, D3D9_SAMPLERSTATE_COUNT>, D3D9_MAX_TEXTURE_STAGES> samplerStates{};
    D3DMATRIX world{};
    D3DMATRIX view{};
    D3DMATRIX projection{};
    D3DVIEWPORT9 viewport{};
    DWORD fvf = 0;

    // Every state to the value a new or reset device has; the viewport
    // covers width x height.
    void SetDefaults(bool autoDepthStencil, UINT width, UINT height);

    static D3DMATRIX Identity();
    // Row-vector product a * b.
    static D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
};
