/*
 * Creates one CMagicParticleSystem per listed ID and gives a specific message when the list names
 * a .txt description.
 */
#include "render/CMagicParticleSystemMan.h"

#include <cctype>

#include "render/CMagicParticleSystem.h"

CMagicParticleSystemMan* g_pMagicParticleSystemMan = nullptr;

CMagicParticleSystemMan::CMagicParticleSystemMan() : CResourceMan("particles.xml", "particle effect", "no particles") {}

CMagicParticleSystemMan::~CMagicParticleSystemMan() = default;

CResource* CMagicParticleSystemMan::CreateResource(const std::string& id, const std::string&)
{
    return new CMagicParticleSystem(id);
}

std::string CMagicParticleSystemMan::FileKindRefusal(const std::string& named, const std::string& path) const
{
    const size_t dot = path.rfind('.');
    // The extension runs from the last dot, so "Particles/x.TXT" gives ".TXT", which is lowered to
    // ".txt"; a path with no dot gives an empty extension.
    std::string extension = dot != std::string::npos ? path.substr(dot) : std::string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Any path that is not .txt gets an empty message.
    if (extension != ".txt")
        return std::string();
    // For "Particles/x.TXT" the message names "Particles/x.ptc": the path up to the dot, with the
    // new extension.
    return named + " names a description (.txt), not a built effect: effecttool builds " + path.substr(0, dot)
        + ".ptc from it, and " + m_listFile + " lists that";
}

CMagicParticleSystem* CMagicParticleSystemMan::AcquireParticleSystem(const std::string& id)
{
    return static_cast<CMagicParticleSystem*>(Acquire(id));
}
