#pragma once
// The particle-effects library: effect files opened from memory, their
// folders and emitters, particle types with their frame images, the
// simulation and the particles read out for drawing.
//
// Units: times, timeline positions, intervals and update steps are
// milliseconds (double); positions are pixels with y pointing down;
// angles are degrees, counted counter-clockwise as seen on screen
// (0 = towards +x, 90 = up, i.e. towards -y).
//
// Handles are opaque non-zero 32-bit values; 0 means none. Operations that
// report success return MAGIC_SUCCESS (-1); any other value is a failure.
//
// The library keeps global state: its handle tables, the one locked
// particle type and the particle iteration over it, and the corner buffer
// returned by Magic_GetParticleRectangle. Call it from one thread only.
// At most one particle type is locked at a time: a second lock fails until
// Magic_UnlockParticlesType ends the first one.
#include <cstddef>
#include <cstdint>

typedef std::int32_t HM_FILE;
typedef std::int32_t HM_EMITTER;

#define MAGIC_SUCCESS (-1)
#define MAGIC_ERROR (-2)

// Kinds of entries asked of Magic_FindFirst (may be combined).
#define MAGIC_FIND_FOLDERS 1
#define MAGIC_FIND_EMITTERS 2
#define MAGIC_FIND_ALL 3

// Loop modes (Magic_GetLoopMode / Magic_SetLoopMode).
#define MAGIC_LOOP_ONCE 0    // emit from 0 to interval2, then end once the particles are gone
#define MAGIC_LOOP_REPEAT 1  // at interval2 the timeline jumps back to interval1; never ends
#define MAGIC_LOOP_FOREVER 2 // keep emitting past interval2; never ends

// Colour modes (Magic_GetColorMode / Magic_SetColorMode): how the tint acts
// on a particle's colour, weighted by the tint strength (0..1).
#define MAGIC_COLOR_MIX 0      // colour moves towards the tint
#define MAGIC_COLOR_MULTIPLY 1 // colour is multiplied by the tint

// Find record: the caller provides it, Magic_FindFirst fills it and
// Magic_FindNext continues from it. 24 bytes; `emitter` (byte offset 8) is
// non-zero when the entry found is an emitter, zero for a folder.
struct MAGIC_FIND_DATA {
    std::uint32_t mode;     // 0: kinds asked for (MAGIC_FIND_*)
    std::uint32_t index;    // 4: position of the entry found in its folder
    std::int32_t emitter;   // 8: non-zero for an emitter, zero for a folder
    std::uint32_t folder;   // 12: the folder being listed (library's own number)
    std::int32_t file;      // 16: the file handle
    std::uint32_t reserved; // 20
};
static_assert(sizeof(MAGIC_FIND_DATA) == 24);
static_assert(offsetof(MAGIC_FIND_DATA, emitter) == 8);

// Texture record of one frame of a particle type: the frame's image file
// (PNG) as it lies in memory. `length` comes first, then `data`; both stay
// valid as long as an emitter using the frame exists (the file may be
// closed). A frame whose bytes are not a well-formed PNG has length 0 and
// a null data pointer. `data` is a native pointer, so on 64-bit builds it
// is 8 bytes wide and lies at offset 8.
struct MAGIC_TEXTURE {
    std::uint32_t length; // byte length of the image file
    const char* data;     // its bytes, or null for a corrupt frame
    std::int32_t width;   // image size from the PNG header (0 when corrupt)
    std::int32_t height;
};

// A live particle as read out for drawing. `color` (byte offset 16) is
// alpha in the top byte, then red, green, blue; `frame` (byte offset 20) is
// the index of its frame in the particle type.
struct MAGIC_PARTICLE {
    float x;             // 0: centre, pixels, y down
    float y;             // 4
    float size;          // 8: edge length, pixels
    float angle;         // 12: degrees, counter-clockwise on screen
    std::uint32_t color; // 16
    std::int32_t frame;  // 20
};
static_assert(sizeof(MAGIC_PARTICLE) == 24);
static_assert(offsetof(MAGIC_PARTICLE, color) == 16);
static_assert(offsetof(MAGIC_PARTICLE, frame) == 20);

// The four corners of a particle (x1, y1 ... x4, y4), y down, in the order
// top-left, top-right, bottom-right, bottom-left of the unrotated image.
struct MAGIC_PARTICLE_VERTEXES {
    float x1, y1, x2, y2, x3, y3, x4, y4;
};
static_assert(sizeof(MAGIC_PARTICLE_VERTEXES) == 8 * sizeof(float));

// ---------------------------------------------------------------- files
// Opens an effect file that lies whole in memory. The file carries its own
// length in its header; the reader never reads past it. The form with
// `size` also refuses a buffer shorter than that length; use it whenever
// the buffer's size is known.
int Magic_OpenFileInMemory(const char* buffer, HM_FILE* file);
int Magic_OpenFileInMemory(const char* buffer, std::uint32_t size, HM_FILE* file);
// Emitters loaded from the file stay usable after it is closed.
int Magic_CloseFile(HM_FILE file);
// "" (or "/") is the root; ".." goes up one level (and stays at the root);
// other names go down into a folder of the current one ('/' separates
// several steps). An unknown folder fails and changes nothing.
int Magic_SetCurrentFolder(HM_FILE file, const char* path);
// Lists the current folder in file order. Returns the entry's name (valid
// while the file is open) or null when there is no further entry.
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);
// Loads the emitter of that name from the current folder.
int Magic_LoadEmitter(HM_FILE file, const char* name, HM_EMITTER* emitter);

// ------------------------------------------------------------- emitters
// An emitter loaded from a file holds sub-emitters (one level); only they
// hold particle types. Sub-emitter handles belong to their emitter; the
// emitter-wide calls below act on loaded or duplicated emitters.
int Magic_GetEmitterCount(HM_EMITTER emitter);
HM_EMITTER Magic_GetEmitter(HM_EMITTER emitter, int index);
// An independent copy: settings, timeline, live particles and the texture
// IDs of its particle types are copied.
int Magic_DuplicateEmitter(HM_EMITTER emitter, HM_EMITTER* duplicate);
int Magic_UnloadEmitter(HM_EMITTER emitter);
const char* Magic_GetEmitterName(HM_EMITTER emitter);

int Magic_SetEmitterPosition(HM_EMITTER emitter, float x, float y);
int Magic_SetEmitterDirection(HM_EMITTER emitter, float degrees);
float Magic_GetScale(HM_EMITTER emitter);
int Magic_SetScale(HM_EMITTER emitter, float scale);
// Position mode: live particles move with the emitter.
bool Magic_GetEmitterPositionMode(HM_EMITTER emitter);
int Magic_SetEmitterPositionMode(HM_EMITTER emitter, bool move);
// Direction mode: live particles turn with the emitter.
bool Magic_GetEmitterDirectionMode(HM_EMITTER emitter);
int Magic_SetEmitterDirectionMode(HM_EMITTER emitter, bool turn);
// Interrupt: no new particles; the emitter ends once its particles are gone.
bool Magic_IsInterrupt(HM_EMITTER emitter);
int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt);
// Timeline position in ms. Setting it simulates the emitter up to that point
// (from 0 when it lies behind) and it then reads back as set.
double Magic_GetPosition(HM_EMITTER emitter);
int Magic_SetPosition(HM_EMITTER emitter, double position);
// Interval 1: where a restart begins showing the effect (it is simulated up
// to there). Interval 2: the end of emission (or of the loop).
double Magic_GetInterval1(HM_EMITTER emitter);
int Magic_SetInterval1(HM_EMITTER emitter, double position);
double Magic_GetInterval2(HM_EMITTER emitter);
int Magic_SetInterval2(HM_EMITTER emitter, double position);
// Random mode: each restart draws a new seed; otherwise every run replays
// the file's seed identically.
bool Magic_IsRandomMode(HM_EMITTER emitter);
int Magic_SetRandomMode(HM_EMITTER emitter, bool random);
int Magic_GetLoopMode(HM_EMITTER emitter);
int Magic_SetLoopMode(HM_EMITTER emitter, int mode);
int Magic_GetColorMode(HM_EMITTER emitter);
int Magic_SetColorMode(HM_EMITTER emitter, int mode);
// Tint packed as R + G * 256 + B * 65536; higher bits are dropped.
int Magic_GetTint(HM_EMITTER emitter);
int Magic_SetTint(HM_EMITTER emitter, int tint);
float Magic_GetTintStrength(HM_EMITTER emitter);
int Magic_SetTintStrength(HM_EMITTER emitter, float strength);

// Advances the emitter and its sub-emitters by `time` ms. True while the
// emitter is alive, false once it has ended (or is stopped).
bool Magic_Update(HM_EMITTER emitter, double time);
// Restart: no particles, timeline at 0, then simulated to interval 1.
int Magic_Restart(HM_EMITTER emitter);
// Stop: no particles; Magic_Update reports the end until the next restart.
int Magic_Stop(HM_EMITTER emitter);

// ------------------------------------------------------- particle types
int Magic_GetParticlesTypeCount(HM_EMITTER emitter);
// Locks one particle type of a sub-emitter; the calls below act on it.
// Fails while another type is locked.
int Magic_LockParticlesType(HM_EMITTER emitter, int index);
int Magic_UnlockParticlesType();
int Magic_GetTextureCount();
const MAGIC_TEXTURE* Magic_GetTexture(int index);
int Magic_GetTextureID();
int Magic_SetTextureID(int id);
// True for types drawn with additive blending.
bool Magic_IsIntensive();
// The next live particle of the locked type (the first after the lock), or
// null after the last. Valid until the emitter changes.
const MAGIC_PARTICLE* Magic_GetNextParticle();
// The corners of a particle drawn with a frame; the frame's aspect ratio
// shapes the rectangle. Valid until the next call.
const MAGIC_PARTICLE_VERTEXES* Magic_GetParticleRectangle(const MAGIC_PARTICLE* particle, const MAGIC_TEXTURE* texture);
