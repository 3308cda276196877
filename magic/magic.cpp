// The Magic_* calls: each finds its object by handle and hands over to it.
#include "magic/magic.h"

#include "magic/CEffectReader.h"
#include "magic/CLibrary.h"

#include <cmath>

using magic::CEmitter;
using magic::CLibrary;

namespace {

// Maps a bool to the header's status codes: true gives MAGIC_SUCCESS (-1) and false gives
// MAGIC_ERROR (-2). Both values are non-zero, so callers must compare against MAGIC_SUCCESS rather
// than test for truth.
int Result(bool ok)
{
    return ok ? MAGIC_SUCCESS : MAGIC_ERROR;
}

// Every emitter-wide call below looks its handle up here through FindEmitter. When the handle is
// not found, getters return their zero default and setters return MAGIC_ERROR.
CEmitter* Emitter(HM_EMITTER handle)
{
    return CLibrary::Get().FindEmitter(handle);
}

int OpenFile(const char* buffer, std::size_t size, HM_FILE* file)
{
    // The out handle is checked first and then zeroed, so every later failure leaves the caller
    // holding 0 ("none").
    if (file == nullptr)
        return MAGIC_ERROR;
    *file = 0;
    magic::SEffectDesc effect;
    magic::CEffectReader reader;
    // The effect is parsed completely into a local description before the library sees it. A parse
    // failure therefore registers nothing; on success the description is moved into the library,
    // which returns the new handle.
    if (!reader.Read(buffer, size, effect))
        return MAGIC_ERROR;
    *file = CLibrary::Get().OpenFile(std::move(effect));
    return MAGIC_SUCCESS;
}

} // namespace

// ---------------------------------------------------------------- files

int Magic_OpenFileInMemory(const char* buffer, HM_FILE* file)
{
    // With no caller-side size, the reader gets kUnknownSize and can check the buffer only against
    // the length stated in the file's own header.
    return OpenFile(buffer, magic::CEffectReader::kUnknownSize, file);
}

int Magic_OpenFileInMemory(const char* buffer, std::uint32_t size, HM_FILE* file)
{
    // The 32-bit size is widened to std::size_t for the shared helper.
    return OpenFile(buffer, size, file);
}

int Magic_CloseFile(HM_FILE file)
{
    return Result(CLibrary::Get().CloseFile(file));
}

int Magic_SetCurrentFolder(HM_FILE file, const char* path)
{
    magic::CEffectFile* f = CLibrary::Get().FindFile(file);
    // Short-circuit: an unknown file handle skips SetCurrentFolder and yields MAGIC_ERROR.
    return Result(f && f->SetCurrentFolder(path));
}

const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode)
{
    magic::CEffectFile* f = CLibrary::Get().FindFile(file);
    // An unknown file handle returns null, which is the same result as "no further entry".
    return f ? f->FindFirst(data, mode) : nullptr;
}

const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data)
{
    magic::CEffectFile* f = CLibrary::Get().FindFile(file);
    return f ? f->FindNext(data) : nullptr;
}

int Magic_LoadEmitter(HM_FILE file, const char* name, HM_EMITTER* emitter)
{
    if (emitter == nullptr)
        return MAGIC_ERROR;
    *emitter = 0;
    magic::CEffectFile* f = CLibrary::Get().FindFile(file);
    const magic::SEmitterDesc* desc = f ? f->FindEmitter(name) : nullptr;
    if (desc == nullptr)
        return MAGIC_ERROR;
    *emitter = CLibrary::Get().AddEmitter(std::make_unique<CEmitter>(*desc));
    return MAGIC_SUCCESS;
}

// ------------------------------------------------------------- emitters

int Magic_GetEmitterCount(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    // Returns 0 for an unknown handle as well as for an emitter with no sub-emitters.
    return e ? int(e->GetSubEmitterCount()) : 0;
}

HM_EMITTER Magic_GetEmitter(HM_EMITTER emitter, int index)
{
    CEmitter* e = Emitter(emitter);
    // A negative index is rejected before the cast to std::size_t, where -1 would otherwise wrap
    // to a huge value. For example, index -1 returns 0 without calling GetSubEmitter.
    magic::CSubEmitter* sub = e && index >= 0 ? e->GetSubEmitter(std::size_t(index)) : nullptr;
    return sub ? sub->GetHandle() : 0;
}

int Magic_DuplicateEmitter(HM_EMITTER emitter, HM_EMITTER* duplicate)
{
    if (duplicate == nullptr)
        return MAGIC_ERROR;
    *duplicate = 0;
    CEmitter* e = Emitter(emitter);
    if (e == nullptr)
        return MAGIC_ERROR;
    *duplicate = CLibrary::Get().AddEmitter(std::make_unique<CEmitter>(*e));
    return MAGIC_SUCCESS;
}

int Magic_UnloadEmitter(HM_EMITTER emitter)
{
    return Result(CLibrary::Get().UnloadEmitter(emitter));
}

const char* Magic_GetEmitterName(HM_EMITTER emitter)
{
    // Both kinds of handle are accepted here: the emitter table is searched first, then the
    // sub-emitters.
    if (CEmitter* e = Emitter(emitter))
        return e->GetName().c_str();
    if (magic::CSubEmitter* sub = CLibrary::Get().FindSubEmitter(emitter))
        return sub->GetName().c_str();
    return nullptr;
}

int Magic_SetEmitterPosition(HM_EMITTER emitter, float x, float y)
{
    CEmitter* e = Emitter(emitter);
    // Setters whose emitter method returns bool pass its verdict through, so a known handle can
    // still fail. Setters built on void methods, such as the mode setters, fail only for an
    // unknown handle.
    return Result(e && e->SetEmitterPosition(x, y));
}

int Magic_SetEmitterDirection(HM_EMITTER emitter, float degrees)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetEmitterDirection(degrees));
}

float Magic_GetScale(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e ? e->GetScale() : 0.0f;
}

int Magic_SetScale(HM_EMITTER emitter, float scale)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetScale(scale));
}

bool Magic_GetEmitterPositionMode(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    // Bool getters return false for an unknown handle, which cannot be told apart from the mode
    // being off.
    return e && e->GetPositionMode();
}

int Magic_SetEmitterPositionMode(HM_EMITTER emitter, bool move)
{
    CEmitter* e = Emitter(emitter);
    if (e)
        e->SetPositionMode(move);
    return Result(e != nullptr);
}

bool Magic_GetEmitterDirectionMode(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e && e->GetDirectionMode();
}

int Magic_SetEmitterDirectionMode(HM_EMITTER emitter, bool turn)
{
    CEmitter* e = Emitter(emitter);
    if (e)
        e->SetDirectionMode(turn);
    return Result(e != nullptr);
}

bool Magic_IsInterrupt(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e && e->IsInterrupt();
}

int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt)
{
    CEmitter* e = Emitter(emitter);
    if (e)
        e->SetInterrupt(interrupt);
    return Result(e != nullptr);
}

double Magic_GetPosition(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e ? e->GetPosition() : 0.0;
}

int Magic_SetPosition(HM_EMITTER emitter, double position)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetPosition(position));
}

double Magic_GetInterval1(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e ? e->GetInterval1() : 0.0;
}

int Magic_SetInterval1(HM_EMITTER emitter, double position)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetInterval1(position));
}

double Magic_GetInterval2(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e ? e->GetInterval2() : 0.0;
}

int Magic_SetInterval2(HM_EMITTER emitter, double position)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetInterval2(position));
}

bool Magic_IsRandomMode(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e && e->IsRandomMode();
}

int Magic_SetRandomMode(HM_EMITTER emitter, bool random)
{
    CEmitter* e = Emitter(emitter);
    if (e)
        e->SetRandomMode(random);
    return Result(e != nullptr);
}

int Magic_GetLoopMode(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    // An unknown handle gives 0, which equals MAGIC_LOOP_ONCE; likewise 0 from Magic_GetColorMode
    // equals MAGIC_COLOR_MIX.
    return e ? e->GetLoopMode() : 0;
}

int Magic_SetLoopMode(HM_EMITTER emitter, int mode)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetLoopMode(mode));
}

int Magic_GetColorMode(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e ? e->GetColorMode() : 0;
}

int Magic_SetColorMode(HM_EMITTER emitter, int mode)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetColorMode(mode));
}

int Magic_GetTint(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e ? e->GetTint() : 0;
}

int Magic_SetTint(HM_EMITTER emitter, int tint)
{
    CEmitter* e = Emitter(emitter);
    if (e)
        e->SetTint(tint);
    return Result(e != nullptr);
}

float Magic_GetTintStrength(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    return e ? e->GetTintStrength() : 0.0f;
}

int Magic_SetTintStrength(HM_EMITTER emitter, float strength)
{
    CEmitter* e = Emitter(emitter);
    return Result(e && e->SetTintStrength(strength));
}

bool Magic_Update(HM_EMITTER emitter, double time)
{
    CEmitter* e = Emitter(emitter);
    // False for an unknown handle, the same as for an emitter that has ended.
    return e && e->Update(time);
}

int Magic_Restart(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    if (e)
        e->Restart(e->IsRandomMode() ? CLibrary::Get().NextSeed() : e->GetSeed());
    return Result(e != nullptr);
}

int Magic_Stop(HM_EMITTER emitter)
{
    CEmitter* e = Emitter(emitter);
    if (e)
        e->Stop();
    return Result(e != nullptr);
}

// ------------------------------------------------------- particle types

int Magic_GetParticlesTypeCount(HM_EMITTER emitter)
{
    // Looked up with FindSubEmitter, because particle types belong to sub-emitters.
    magic::CSubEmitter* sub = CLibrary::Get().FindSubEmitter(emitter);
    return sub ? int(sub->GetTypeCount()) : 0;
}

int Magic_LockParticlesType(HM_EMITTER emitter, int index)
{
    // The lock picks the type whose frames and particles the following calls read, and it fails
    // while another type is locked.
    return Result(CLibrary::Get().Lock(emitter, index));
}

int Magic_UnlockParticlesType()
{
    return Result(CLibrary::Get().Unlock());
}

int Magic_GetTextureCount()
{
    // The calls from here on act on the locked type. With nothing locked they return 0, null, -1,
    // MAGIC_ERROR or false.
    magic::CParticleType* type = CLibrary::Get().GetLocked();
    return type ? int(type->GetFrameCount()) : 0;
}

const MAGIC_TEXTURE* Magic_GetTexture(int index)
{
    magic::CParticleType* type = CLibrary::Get().GetLocked();
    return type && index >= 0 ? type->GetTexture(std::size_t(index)) : nullptr;
}

int Magic_GetTextureID()
{
    magic::CParticleType* type = CLibrary::Get().GetLocked();
    return type ? type->GetTextureID() : -1;
}

int Magic_SetTextureID(int id)
{
    magic::CParticleType* type = CLibrary::Get().GetLocked();
    if (type)
        type->SetTextureID(id);
    return Result(type != nullptr);
}

bool Magic_IsIntensive()
{
    magic::CParticleType* type = CLibrary::Get().GetLocked();
    return type && type->IsIntensive();
}

const MAGIC_PARTICLE* Magic_GetNextParticle()
{
    // Advances the library's iteration over the locked type's live particles.
    return CLibrary::Get().NextParticle();
}

const MAGIC_PARTICLE_VERTEXES* Magic_GetParticleRectangle(const MAGIC_PARTICLE* particle, const MAGIC_TEXTURE* texture)
{
    if (particle == nullptr)
        return nullptr;
    // The longer side of the frame gets the particle's size.
    float halfW = particle->size * 0.5f, halfH = halfW;
    // The frame's aspect ratio shrinks the shorter side, and a null or zero-sized frame leaves a
    // square. For example, size 32 with a 64x32 frame gives halfW 16 and halfH 16 * 32 / 64 = 8.
    if (texture != nullptr && texture->width > 0 && texture->height > 0) {
        if (texture->width > texture->height)
            halfH *= float(texture->height) / float(texture->width);
        else
            halfW *= float(texture->width) / float(texture->height);
    }
    // Degrees are converted to radians; for example, 90 becomes π/2.
    const float turn = particle->angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    // A corner (dx, dy) of the unrotated image, turned counter-clockwise on
    // screen (y down).
    auto corner = [&](float dx, float dy, float& x, float& y) {
        // Rotation with y pointing down. At 90° (c 0, s 1), the offset (10, 0) lands at (x, y -
        // 10), straight up, which matches the header's "90 = up".
        x = particle->x + dx * c + dy * s;
        y = particle->y - dx * s + dy * c;
    };
    // A single buffer owned by the library is refilled on each call, so an earlier result is
    // overwritten.
    MAGIC_PARTICLE_VERTEXES& v = CLibrary::Get().GetCorners();
    // A negative dy is the top because y points down; the corners are written top-left, top-right,
    // bottom-right, bottom-left.
    corner(-halfW, -halfH, v.x1, v.y1);
    corner(halfW, -halfH, v.x2, v.y2);
    corner(halfW, halfH, v.x3, v.y3);
    corner(-halfW, halfH, v.x4, v.y4);
    return &v;
}
