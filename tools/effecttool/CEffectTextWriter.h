#pragma once
// Prints an effect description as its text description, the form
// CEffectTextReader reads. Frames are named frame_001.png, frame_002.png ...
// in file order; the writer also hands out their bytes under those names.
#include "magic/EffectData.h"

#include <string>
#include <utility>
#include <vector>

class CEffectTextWriter {
public:
    std::string Write(const magic::SEffectDesc& effect);
    // (file name, bytes) of every frame named by the last Write.
    const std::vector<std::pair<std::string, const std::vector<char>*>>& GetFrames() const { return m_frames; }

private:
    void WriteFolder(const magic::SFolderDesc& folder, int depth);
    void WriteEmitter(const magic::SEmitterDesc& emitter, int depth);
    void WriteSubEmitter(const magic::SSubEmitterDesc& sub, int depth);
    void WriteParticleType(const magic::SParticleTypeDesc& type, int depth);
    void Line(int depth, const std::string& text);

    std::string m_out;
    std::vector<std::pair<std::string, const std::vector<char>*>> m_frames;
};
