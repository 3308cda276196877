// Draws a texture from a game folder's textures.xml through the renderer,
// the way the game's own frame does, until it is killed or its window is
// closed. Used by tests/e2e/render_texture.sh, which takes a screenshot and
// compares it with a reference picture.
//
// Usage: render_texture_check <game folder> <texture ID>
// The game folder holds config.xml and the assets folder it names. The
// managers the drawing needs are created in the engine's order:
// configuration, clock, file store, renderer, texture manager. The texture
// is drawn 1:1 with its top-left corner at client pixel (100, 80); "READY"
// is printed once the first frame has been presented.
#include <cstdio>
#include <string>

#include "core/CConfigMan.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
#include "tests/e2e/programs/ProgramSupport.h"

using e2e::Create;
using e2e::Destroy;

namespace {

int Fail(const char* what)
{
    return e2e::Fail("render_texture_check", what);
}

// World rectangle of client pixels in the renderer's home view
// (1024 x 768 world units, y up, pixel edges on whole units).
RectF PixelRect(float x, float y, float width, float height)
{
    return RectF(x, 768.0f - y - height, x + width, 768.0f - y);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Fail("usage: render_texture_check <game folder> <texture ID>");
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder += '/';

    int status = 0;
    if (!Create(g_pConfigMan, new CConfigMan(folder)) || !Create(g_pTimeMan, new CTimeMan())
        || !Create(g_pStore, new CStore()) || !Create(g_pRenderer, new CRenderer())
        || !Create(g_pTextureMan, new CTextureMan())) {
        status = Fail("a manager did not start");
    }

    CTexture* texture = status == 0 ? g_pTextureMan->AcquireTexture(argv[2]) : nullptr;
    if (status == 0 && texture == nullptr)
        status = Fail("the texture did not load");

    if (status == 0) {
        e2e::RunFrames([texture]() {
            g_pRenderer->SetTexture(texture);
            const float width = static_cast<float>(texture->GetWidth());
            const float height = static_cast<float>(texture->GetHeight());
            g_pRenderer->DrawTexturedRect(PixelRect(100, 80, width, height), RectF(0, 0, 1, 1),
                Color(255, 255, 255, 255));
        });
    }

    if (texture != nullptr)
        texture->Release();
    Destroy(g_pTextureMan);
    Destroy(g_pRenderer);
    Destroy(g_pStore);
    Destroy(g_pTimeMan);
    Destroy(g_pConfigMan);
    return status;
}
