#pragma once
// The contents of an effect file as plain values: what the reader produces,
// the writer stores and the runtime emitters are made from. The binary
// layout is described in FORMAT.md.
#include "magic/CFrame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace magic {

// Limits a file must keep; the reader refuses anything beyond them.
constexpr std::uint32_t kMaxParticlesPerType = 65536;
constexpr std::uint32_t kMaxParticlesPerFile = 262144; // sum of every type's pool
constexpr std::uint32_t kMaxColorKeys = 16;
constexpr std::uint32_t kMaxFrames = 256;
constexpr std::uint32_t kMaxNameLength = 1024;
constexpr int kMaxFolderDepth = 32;
constexpr float kMaxLife = 600000.0f;       // ms
constexpr double kMaxInterval = 86400000.0; // ms (one day)

struct SColorKey {
    float t = 0.0f; // 0..1 over the particle's life
    std::uint32_t argb = 0xFFFFFFFFu;
};

struct SParticleTypeDesc {
    std::string name;
    std::uint32_t maxParticles = 100;           // pool size, 1..kMaxParticlesPerType
    float rate = 10.0f;                         // particles per second
    float lifeMin = 1000.0f, lifeMax = 1000.0f; // ms
    float speedMin = 50.0f, speedMax = 50.0f;   // pixels per second
    float direction = 90.0f;                    // degrees, relative to the emitter's direction
    float spread = 0.0f;                        // degrees, full width of the cone
    float gravityX = 0.0f, gravityY = 0.0f;     // pixels per second squared, y down
    float areaWidth = 0.0f, areaHeight = 0.0f;  // spawn rectangle around the emitter
    float sizeMin = 16.0f, sizeMax = 16.0f;     // pixels at birth
    float sizeEnd = 1.0f;                       // size factor reached at the end of life
    float angleMin = 0.0f, angleMax = 0.0f;     // degrees at birth
    float spinMin = 0.0f, spinMax = 0.0f;       // degrees per second
    bool intensive = false;                     // additive blending
    bool animate = false;                       // frames play over the life; else one random frame
    std::vector<SColorKey> colors;              // 1..kMaxColorKeys keys, t ascending
    std::vector<std::shared_ptr<const CFrame>> frames;
};

struct SSubEmitterDesc {
    std::string name;
    float offsetX = 0.0f, offsetY = 0.0f; // pixels from the emitter, y down
    std::vector<SParticleTypeDesc> types;
};

struct SEmitterDesc {
    std::string name;
    std::uint32_t seed = 1;
    double interval1 = 0.0, interval2 = 1000.0; // ms
    std::int32_t loopMode = 0;
    bool randomMode = false;
    bool interrupt = false;
    bool positionMode = false;
    bool directionMode = false;
    std::int32_t colorMode = 0;
    std::uint32_t tint = 0xFFFFFF; // R + G * 256 + B * 65536
    float tintStrength = 0.0f;     // 0..1
    float scale = 1.0f;
    float direction = 0.0f; // degrees
    std::vector<SSubEmitterDesc> subEmitters;
};

// A folder holds folders and emitters in file order; `entries` lists them
// as (is emitter, index into folders or emitters).
struct SFolderDesc {
    struct SEntry {
        bool emitter = false;
        std::uint32_t index = 0;
    };
    std::string name;
    std::vector<SFolderDesc> folders;
    std::vector<SEmitterDesc> emitters;
    std::vector<SEntry> entries;
};

// A whole file: its root folder (the root's name is empty).
struct SEffectDesc {
    SFolderDesc root;
};

} // namespace magic
