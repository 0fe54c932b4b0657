// The renderer: the window and its OpenGL 3.3 / ES 3.0 context (RenderService, Window), meshes
// built at run time and their generators, shaders by name and materials, textures and render
// textures, cameras, the sun, mesh renderers, particles, trails, world text, the sky, screen
// effects, quality levels, terrain drawing, the 2-D layers the widgets draw through (UiDraw) and
// screenshots. Headless engines make no window and draw nothing; every component keeps its data.
// Game code includes this header; the Gl* headers are the renderer's own.
#pragma once

#include "platform/render/Bloom.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/FlareLayer.h"
#include "platform/render/Font.h"
#include "platform/render/GraphicsState.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Shader.h"
#include "platform/render/Skybox.h"
#include "platform/render/SunShafts.h"
#include "platform/render/TerrainMesh.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UiDraw.h"
#include "platform/render/WillRenderObjectReceiver.h"
#include "platform/render/Window.h"
