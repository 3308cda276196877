#pragma once
// Reads the text description of an effect (its statements are listed in
// docs/effects.md) into an effect description. Frame lines name PNG
// files, relative to the description's folder; their bytes are embedded
// as they are, after checking that they decode.
#include "magic/EffectData.h"

#include <string>
#include <vector>

class CEffectTextReader {
public:
    // `folder` is where relative frame paths start. False with a message
    // (file name and line) on any error.
    bool Read(const std::string& text, const std::string& sourceName, const std::string& folder,
        magic::SEffectDesc& out);
    const std::string& GetError() const { return m_error; }

private:
    struct SLine {
        int number = 0;
        std::vector<std::string> words;
        std::vector<bool> quoted;
    };

    bool Split(const std::string& text);
    bool Fail(const std::string& message);
    bool ReadFolder(magic::SFolderDesc& folder, bool root);
    bool ReadEmitter(magic::SEmitterDesc& emitter);
    bool ReadSubEmitter(magic::SSubEmitterDesc& sub);
    bool ReadParticleType(magic::SParticleTypeDesc& type);
    bool ReadFrame(const std::string& path, magic::SParticleTypeDesc& type);
    bool ExpectName(std::string& name);
    bool ExpectCount(std::size_t count);
    bool Float(std::size_t index, float& value);
    bool Double(std::size_t index, double& value);
    bool Unsigned(std::size_t index, std::uint32_t& value);
    bool Byte(std::size_t index, std::uint32_t& value);
    bool YesNo(std::size_t index, bool& value);
    bool Choice(std::size_t index, const std::vector<std::string>& names, int& value);

    std::vector<SLine> m_lines;
    std::size_t m_next = 0;
    const SLine* m_line = nullptr;
    std::string m_source;
    std::string m_folder;
    std::string m_error;
};
