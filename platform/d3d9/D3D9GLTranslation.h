#pragma once
// Direct3D's fixed-function state in OpenGL's terms: the shader pair that
// emulates the texture-stage combiner (one program per combination of
// stage values, compiled in as constants), and the GL value of each blend
// factor and operation, comparison, stencil operation, address mode and
// filter the engine uses.
#include <array>
#include <string>

#include "platform/d3d9/D3D9DrawState.h"

class D3D9GLTranslation {
public:
    // The texture-stage settings a combiner program is compiled for: the
    // stage values that can change what is drawn, which stages have a
    // texture, and whether every vertex of the draw is white.
    struct CombinerKey {
        std::array<DWORD, 4> colorStage[2]{};
        std::array<DWORD, 4> alphaStage[2]{};
        bool hasTexture[2] = {false, false};
        bool whiteDiffuse = false;
        bool perspective = false;
        bool operator==(const CombinerKey&) const = default;
    };

    // The key of a draw's combiner: settings the combiner never reads
    // (everything after a disabled colour operation) are left out, so that
    // they do not make programs of their own.
    static CombinerKey KeyOf(const D3D9DrawState& state, bool whiteDiffuse);
    // The vertex shader's source after its header.
    static const char* VertexShader();
    // The combiner's fragment shader source after its header.
    static const char* FragmentShader();
    // The header of the vertex shader: version, and how the varyings are
    // interpolated (linearly, or with perspective).
    static std::string VertexDeclarations(bool perspective);
    // The header of the fragment shader: the constants the combiner is
    // compiled with.
    static std::string CombinerDeclarations(const CombinerKey& key);
    // A shader of the type from its header and body; 0 (with the log
    // written) when it does not compile.
    static unsigned Compile(unsigned type, const char* header, const char* body);

    static unsigned BlendFactor(DWORD factor);
    static unsigned BlendEquation(DWORD op);
    static unsigned CompareFunc(DWORD func);
    static unsigned StencilOp(DWORD op);
    static int AddressMode(DWORD mode);
    static int Filter(DWORD filter);
};
