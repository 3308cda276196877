/*
 * Turns Direct3D's fixed-function state into OpenGL's terms. KeyOf reduces a draw's texture stages
 * to the key a combiner program is compiled for, CombinerDeclarations writes that key as constants
 * ahead of the shared fragment shader body, VertexDeclarations picks how varyings are
 * interpolated, and Compile joins a header and a body into a GL shader. The remaining functions
 * map each blend, comparison, stencil, address and filter value to GL's. Only Compile needs a
 * current GL context; every other function depends on its arguments alone.
 */
#include "platform/d3d9/D3D9GLTranslation.h"

#include <epoxy/gl.h>
#include <SDL.h>

#include "platform/d3d9/D3D9SetupChoice.h"

namespace {

// Every vertex has w = 1 (positions are in screen space already), where
// interpolation with perspective gives what linear interpolation gives in
// exact arithmetic. VARYING is noperspective for the fast setup, which lets
// the rasteriser take its fast path, and smooth for the precise one, which
// keeps it on its exact one (see the notes in D3D9GLDevice.h).
const char* const kVertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
VARYING out vec4 vColor;
VARYING out vec2 vTexCoord;
void main()
{
    gl_Position = aPosition;
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

// The texture-stage combiner of stages 0 and 1. Stage values are
// (operation, argument 1, argument 2, argument 0) with Direct3D's numbers.
// Each combination of stage values and bound textures gets a program of its
// own, with those values compiled in as constants (ShaderDeclarations): the
// compiler then drops every branch the combination does not take, which a
// software rasteriser would otherwise run for every pixel. Draws whose
// vertices are all white get programs of their own too, with the diffuse
// colour the constant 1: no colour is interpolated and nothing multiplied
// by it, and every result is the same.
const char* const kFragmentShader = R"(
VARYING in vec4 vColor;
VARYING in vec2 vTexCoord;
out vec4 fragColor;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform vec4 uTFactor;

vec4 argument(int a, vec4 diffuse, vec4 current, vec4 texel)
{
    int select = a & 15;
    vec4 v = vec4(0.0);
    if (select == 0) v = diffuse;
    else if (select == 1) v = current;
    else if (select == 2) v = texel;
    else if (select == 3) v = uTFactor;
    if ((a & 16) != 0) v = vec4(1.0) - v;
    if ((a & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 operate(int op, vec4 a1, vec4 a2, vec4 a0, vec4 diffuse, vec4 texel)
{
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return 2.0 * a1 * a2;
    if (op == 6) return 4.0 * a1 * a2;
    if (op == 7) return a1 + a2;
    if (op == 8) return a1 + a2 - vec4(0.5);
    if (op == 9) return 2.0 * (a1 + a2 - vec4(0.5));
    if (op == 10) return a1 - a2;
    if (op == 11) return a1 + a2 - a1 * a2;
    if (op == 12) return mix(a2, a1, diffuse.a);
    if (op == 13) return mix(a2, a1, texel.a);
    if (op == 14) return mix(a2, a1, uTFactor.a);
    if (op == 26) return a0 * a1 + (vec4(1.0) - a0) * a2;
    return a1;
}

void main()
{
    vec4 diffuse = kWhiteDiffuse != 0 ? vec4(1.0) : vColor;
    vec4 current = diffuse;
    for (int s = 0; s < 2; ++s) {
        ivec4 cs = s == 0 ? kColorStage0 : kColorStage1;
        ivec4 as = s == 0 ? kAlphaStage0 : kAlphaStage1;
        if (cs.x == 1)
            break;
        vec4 texel = vec4(1.0);
        if (s == 0 && kHasTex0 != 0) texel = texture(uTex0, vTexCoord);
        if (s == 1 && kHasTex1 != 0) texel = texture(uTex1, vTexCoord);
        vec4 c = operate(cs.x, argument(cs.y, diffuse, current, texel), argument(cs.z, diffuse, current, texel),
                         argument(cs.w, diffuse, current, texel), diffuse, texel);
        float alpha = current.a;
        if (as.x != 1)
            alpha = operate(as.x, argument(as.y, diffuse, current, texel), argument(as.z, diffuse, current, texel),
                            argument(as.w, diffuse, current, texel), diffuse, texel).a;
        // Every argument lies in 0..1, and so does what these operations
        // make of them: no clamp needed.
        bool inRange = cs.x >= 2 && cs.x <= 4 && as.x >= 1 && as.x <= 4;
        current = inRange ? vec4(c.rgb, alpha) : clamp(vec4(c.rgb, alpha), 0.0, 1.0);
    }
    fragColor = current;
}
)";

// Both headers begin with this line because GLSL requires the version directive before anything
// else, so it cannot sit in the shader bodies.
const char* const kVersion = "#version 330 core\n";

// How the varyings are interpolated: linearly, or with perspective.
const char* VaryingDeclaration(bool perspective)
{
    // Both shader bodies declare their varyings with VARYING, so this one define decides the
    // interpolation. A program's vertex and fragment headers must get the same choice, since GLSL
    // 3.30 fails to link varyings whose interpolation qualifiers differ.
    return perspective ? "#define VARYING smooth\n" : "#define VARYING noperspective\n";
}

} // namespace

D3D9GLTranslation::CombinerKey D3D9GLTranslation::KeyOf(const D3D9DrawState& d, bool whiteDiffuse)
{
    // The key starts zeroed, so stages after a disabled one hold the same values whatever the draw
    // state keeps there.
    CombinerKey key;
    // Only the operation of a disabled colour stage is kept, because the shader breaks out of its
    // loop on that operation before reading any argument.
    const std::array<DWORD, 4> disabled{D3DTOP_DISABLE, 0, 0, 0};
    for (int s = 0; s < 2; ++s) {
        // Stopping here leaves this stage's alpha values and texture flag at zero, and all of
        // stage 1 too when stage 0 is disabled. For example, a disabled stage 0 with a texture
        // bound gives the same key as one with none.
        if (d.colorStage[s][0] == D3DTOP_DISABLE) {
            key.colorStage[s] = disabled;
            break;
        }
        key.colorStage[s] = d.colorStage[s];
        key.alphaStage[s] = d.alphaStage[s];
        // Only the presence of a texture is recorded, so draws with equal stages but different
        // textures share a program.
        key.hasTexture[s] = d.textures[s] != nullptr;
    }
    key.whiteDiffuse = whiteDiffuse;
    // The interpolation comes from the setup chosen for the draw, so equal stages drawn in the
    // fast and the precise setup get two programs.
    key.perspective = (d.precise & D3D9SetupChoice::kPerspective) != 0;
    return key;
}

const char* D3D9GLTranslation::VertexShader()
{
    return kVertexShader;
}

const char* D3D9GLTranslation::FragmentShader()
{
    return kFragmentShader;
}

std::string D3D9GLTranslation::VertexDeclarations(bool perspective)
{
    // Carries no stage constants, so there are only two vertex shaders: linear and perspective.
    return std::string(kVersion) + VaryingDeclaration(perspective);
}

std::string D3D9GLTranslation::CombinerDeclarations(const CombinerKey& key)
{
    std::string out = kVersion;
    // The VARYING define must precede the constants and the body, which uses it in its
    // declarations.
    out += VaryingDeclaration(key.perspective);
    // Writes one stage as a GLSL constant. For example, {4, 2, 0, 0} under the name kColorStage0
    // gives "const ivec4 kColorStage0 = ivec4(4, 2, 0, 0);".
    auto stage = [&out](const char* name, const std::array<DWORD, 4>& v) {
        out += "const ivec4 ";
        out += name;
        out += " = ivec4(";
        for (size_t i = 0; i < v.size(); ++i) {
            // Printed as signed 32-bit so every value is a valid GLSL int literal; a DWORD above
            // 2147483647 comes out negative.
            out += std::to_string(static_cast<int32_t>(v[i]));
            out += i + 1 < v.size() ? ", " : ");\n";
        }
    };
    stage("kColorStage0", key.colorStage[0]);
    stage("kAlphaStage0", key.alphaStage[0]);
    stage("kColorStage1", key.colorStage[1]);
    stage("kAlphaStage1", key.alphaStage[1]);
    // The flags become constant 0 or 1, which the shader compares with 0. Being constants, they
    // let the compiler drop the texture fetches and the colour interpolation that the combination
    // does not use.
    out += "const int kHasTex0 = " + std::to_string(key.hasTexture[0] ? 1 : 0) + ";\n";
    out += "const int kHasTex1 = " + std::to_string(key.hasTexture[1] ? 1 : 0) + ";\n";
    out += "const int kWhiteDiffuse = " + std::to_string(key.whiteDiffuse ? 1 : 0) + ";\n";
    return out;
}

unsigned D3D9GLTranslation::BlendFactor(DWORD f)
{
    // Each factor maps to the GL factor of the same meaning; any factor not listed gives GL_ONE.
    switch (f) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

unsigned D3D9GLTranslation::BlendEquation(DWORD op)
{
    // Addition, and any operation not listed, give GL_FUNC_ADD.
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

unsigned D3D9GLTranslation::CompareFunc(DWORD f)
{
    // Every comparison not listed, Direct3D's "always" among them, passes every pixel.
    switch (f) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

unsigned D3D9GLTranslation::StencilOp(DWORD op)
{
    // The saturating operations (INCRSAT, DECRSAT) map to GL_INCR and GL_DECR, which clamp at the
    // ends of the stencil range; the plain ones wrap like GL's _WRAP forms. Keep, and anything not
    // listed, give GL_KEEP.
    switch (op) {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

int D3D9GLTranslation::AddressMode(DWORD mode)
{
    // Returned as int because GL's integer texture and sampler parameters take GLint; wrap, and
    // any mode not listed, give GL_REPEAT.
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

int D3D9GLTranslation::Filter(DWORD f)
{
    // Linear and anisotropic filtering give GL_LINEAR; point, none and any other value give
    // GL_NEAREST.
    return f == D3DTEXF_LINEAR || f == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
}

unsigned D3D9GLTranslation::Compile(unsigned type, const char* header, const char* body)
{
    GLuint shader = glCreateShader(type);
    // The header and body are passed as two strings of one source, which GL reads in order, so the
    // header's version and constants come first; null lengths mean both strings end in NUL.
    const char* sources[2] = {header, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // On failure the log, cut to 1023 characters, is written through SDL and the shader is deleted
    // so that no object is left behind. The function returns 0, which GL never gives as a shader
    // name.
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "d3d9 shader: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
