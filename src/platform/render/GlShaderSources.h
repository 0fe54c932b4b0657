// GLSL for the renderer's programs, written once for both desktop GL 3.3 core and GL ES 3.0: the
// version line (and ES precision) is put in front when a program is compiled.
#pragma once

#include <string>

namespace engine::glsl {

struct Source {
    const char* vertex;
    const char* fragment;
};

// Scene programs, indexed like ShaderProgram, then the skinned lit program for meshes whose
// vertices follow one bone or two. `vertexLight`: the build that lights per vertex (no pixel
// lights); the other one carries no per-vertex light to the fragment stage.
inline constexpr int kSkinnedOneBone = 8, kSkinnedTwoBones = 9, kScenePrograms = 10;
Source Scene(int program, bool vertexLight);
// Depth-only pass for the sun's shadow map; skinned with `bones` weights a vertex (1, 2 or 4).
Source ShadowDepth();
Source ShadowDepthSkinned(int bones);
// Screen-space 2-D drawing (widgets, text runs).
Source Ui();
// Screen effects, all on a full-screen triangle.
Source Copy();
Source BrightPass();
Source Blur();
Source SunMask();
Source RadialBlur();

std::string Header(bool gles);

}  // namespace engine::glsl
