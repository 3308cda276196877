#pragma once
// A device of the simulated platform that makes textures for tests of the
// OpenGL device's decisions, which read a texture's size and texels.
#include <vector>

#include "platform/d3d9/d3d9.h"

class D3D9Surface;

namespace rendertest {

class SimulatedTextures {
public:
    SimulatedTextures();
    ~SimulatedTextures();
    SimulatedTextures(const SimulatedTextures&) = delete;
    SimulatedTextures& operator=(const SimulatedTextures&) = delete;

    // Level 0 of a new w x h texture (a render target when asked), null
    // when the device could not make it.
    D3D9Surface* Make(int w, int h, bool renderTarget = false);

private:
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    std::vector<IDirect3DTexture9*> textures_;
};

} // namespace rendertest
