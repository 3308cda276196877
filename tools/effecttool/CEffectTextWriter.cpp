/*
 * Turns an effect description back into the text form, one statement per line. Write clears the
 * output and the frame list, then walks the root folder in entry order. Each folder, emitter,
 * sub-emitter and particle type becomes a block that opens with its keyword and quoted name and
 * closes with "end", nested two spaces per level. Frame lines carry generated names, and m_frames
 * pairs each name with a pointer to that frame's own bytes (not a copy), for GetFrames to hand out
 * after Write.
 */
#include "tools/effecttool/CEffectTextWriter.h"

#include <charconv>
#include <cstdio>

using namespace magic;

namespace {

// Shortest text that reads back as the same value.
std::string Num(double value)
{
    // to_chars with no format or precision gives the shortest text that reads back to the same
    // value; 64 bytes holds any double.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Kept separate from the double overload so a float prints as the shortest float text: 0.1f gives
// "0.1" rather than "0.10000000149011612".
std::string Num(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Only a double quote and a backslash get a leading backslash (say "hi" becomes "say \"hi\"");
// every other character, a newline included, passes unchanged.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

std::string CEffectTextWriter::Write(const SEffectDesc& effect)
{
    m_out = "# Effect description: build it with \"effecttool build\".\n";
    // Cleared so frame numbering restarts at frame_001.png on each Write, and GetFrames lists only
    // this effect's frames.
    m_frames.clear();
    WriteFolder(effect.root, 0);
    return m_out;
}

void CEffectTextWriter::Line(int depth, const std::string& text)
{
    // Indent is two spaces per depth: depth 2 gives four spaces.
    m_out.append(std::size_t(depth) * 2, ' ');
    m_out += text;
    m_out += '\n';
}

void CEffectTextWriter::WriteFolder(const SFolderDesc& folder, int depth)
{
    // Entries keep the interleaved order of emitters and subfolders; each index points into the
    // matching vector, and at() throws std::out_of_range on a bad one rather than reading past the
    // end.
    for (const SFolderDesc::SEntry& entry : folder.entries) {
        if (entry.emitter) {
            WriteEmitter(folder.emitters.at(entry.index), depth);
        } else {
            const SFolderDesc& child = folder.folders.at(entry.index);
            Line(depth, "folder " + Quote(child.name));
            WriteFolder(child, depth + 1);
            Line(depth, "end");
        }
    }
}

void CEffectTextWriter::WriteEmitter(const SEmitterDesc& e, int depth)
{
    // Both tables are indexed by the stored mode; a value outside the table prints as its first
    // name.
    static const char* const kLoops[] = {"once", "repeat", "forever"};
    static const char* const kColorModes[] = {"mix", "multiply"};
    Line(depth, "emitter " + Quote(e.name));
    const int d = depth + 1;
    Line(d, "seed " + std::to_string(e.seed));
    Line(d, "interval1 " + Num(e.interval1));
    Line(d, "interval2 " + Num(e.interval2));
    Line(d, std::string("loop ") + (e.loopMode >= 0 && e.loopMode <= 2 ? kLoops[e.loopMode] : "once"));
    Line(d, std::string("random ") + YesNo(e.randomMode));
    Line(d, std::string("interrupt ") + YesNo(e.interrupt));
    Line(d, std::string("move_together ") + YesNo(e.positionMode));
    Line(d, std::string("rotate_together ") + YesNo(e.directionMode));
    Line(d, std::string("color_mode ") + (e.colorMode >= 0 && e.colorMode <= 1 ? kColorModes[e.colorMode] : "mix"));
    // Bits 0-7 print first, then 8-15, then 16-23; the top byte is not written. For example,
    // 0x00332211 gives "tint 17 34 51".
    Line(d,
        "tint " + std::to_string(e.tint & 0xFF) + " " + std::to_string((e.tint >> 8) & 0xFF) + " "
            + std::to_string((e.tint >> 16) & 0xFF));
    Line(d, "tint_strength " + Num(e.tintStrength));
    Line(d, "scale " + Num(e.scale));
    Line(d, "direction " + Num(e.direction));
    for (const SSubEmitterDesc& sub : e.subEmitters)
        WriteSubEmitter(sub, d);
    Line(depth, "end");
}

void CEffectTextWriter::WriteSubEmitter(const SSubEmitterDesc& sub, int depth)
{
    Line(depth, "sub " + Quote(sub.name));
    Line(depth + 1, "offset " + Num(sub.offsetX) + " " + Num(sub.offsetY));
    for (const SParticleTypeDesc& type : sub.types)
        WriteParticleType(type, depth + 1);
    Line(depth, "end");
}

void CEffectTextWriter::WriteParticleType(const SParticleTypeDesc& t, int depth)
{
    Line(depth, "type " + Quote(t.name));
    const int d = depth + 1;
    Line(d, "max_particles " + std::to_string(t.maxParticles));
    Line(d, "rate " + Num(t.rate));
    Line(d, "life " + Num(t.lifeMin) + " " + Num(t.lifeMax));
    Line(d, "speed " + Num(t.speedMin) + " " + Num(t.speedMax));
    Line(d, "direction " + Num(t.direction));
    Line(d, "spread " + Num(t.spread));
    Line(d, "gravity " + Num(t.gravityX) + " " + Num(t.gravityY));
    Line(d, "area " + Num(t.areaWidth) + " " + Num(t.areaHeight));
    Line(d, "size " + Num(t.sizeMin) + " " + Num(t.sizeMax));
    Line(d, "size_end " + Num(t.sizeEnd));
    Line(d, "angle " + Num(t.angleMin) + " " + Num(t.angleMax));
    Line(d, "spin " + Num(t.spinMin) + " " + Num(t.spinMax));
    Line(d, std::string("blend ") + (t.intensive ? "additive" : "normal"));
    Line(d, std::string("frames ") + (t.animate ? "animate" : "random"));
    for (const SColorKey& key : t.colors) {
        const std::uint32_t c = key.argb;
        // Printed as bits 16-23, 8-15, 0-7, then the top byte last. For example, 0x80FF0000 at t
        // 0.5 gives "color 0.5 255 0 0 128".
        Line(d,
            "color " + Num(key.t) + " " + std::to_string((c >> 16) & 0xFF) + " " + std::to_string((c >> 8) & 0xFF) + " "
                + std::to_string(c & 0xFF) + " " + std::to_string(c >> 24));
    }
    for (const auto& frame : t.frames) {
        char name[32];
        // The counter runs across the whole effect, not per type; %03zu pads to three digits, so
        // the thousandth frame is frame_1000.png.
        std::snprintf(name, sizeof(name), "frame_%03zu.png", m_frames.size() + 1);
        m_frames.emplace_back(name, &frame->GetBytes());
        // A frame that is not a valid PNG is still named and its bytes still handed out; the note
        // is appended to its line.
        Line(d, "frame " + Quote(name) + (frame->IsValid() ? "" : "  # not a valid PNG"));
    }
    Line(depth, "end");
}
