#pragma once
// The GUI manager driven through one frame's worth of work, shared by the
// GUI fuzz targets: whatever loaded must pick, take input, update, draw,
// save, reload and close without fault, and leave nothing registered.
#include <cstdlib>

#include "core/CMemoryStream.h"
#include "gui/CGUIMan.h"
#include "platform/d3d9/D3D9Recording.h"
#include "render/CRenderer.h"
#include "scene/CAnimationMan.h"

namespace fuzz {

// A GUI manager of the process's own (no cursor file is read).
inline CGUIMan& GUIManager()
{
    static CGUIMan manager;
    g_pGUIMan = &manager;
    return manager;
}

inline void ExerciseGUI(CGUIMan& gui)
{
    for (int frame = 0; frame < 2; ++frame) {
        gui.UpdateHover(true);
        gui.OnMouseDown(1);
        gui.OnClick(1);
        gui.OnMouseMove();
        gui.OnMouseUp(1);
        for (u32 key : {13u, 27u, 8u, 37u, 39u, 46u})
            gui.OnKeyDown(key);
        gui.OnChar(u'a');
        gui.OnKeyUp(13);
        gui.Update();
        gui.Render();
        gui.DrawHint();
        gui.BeforeSaveState();
        gui.PostUpdate();
    }
    CMemoryStream saved(nullptr, 0, 256);
    if (gui.Save(&saved)) {
        saved.Seek(0, 0);
        if (!gui.Load(&saved))
            std::abort();
        gui.UpdateHover(true);
        gui.Render();
    }
    gui.Clear();
    gui.PostUpdate();
    // The recording device would keep every draw of every input.
    if (g_pRenderer != nullptr && g_pRenderer->GetDevice() != nullptr) {
        if (D3D9Recorder* recorder = D3D9GetRecorder(g_pRenderer->GetDevice()))
            recorder->ClearLog();
    }
    if (gui.GetControlRegistry().GetCount() != 0 || gui.GetPackRegistry().GetCount() != 0
        || g_pAnimationMan->GetRegistry().GetCount() != 0)
        std::abort();
}

} // namespace fuzz
