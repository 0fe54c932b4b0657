// A linked GLSL program with its uniform locations cached by name. Internal to the renderer.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"

namespace engine {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles both stages with the version header for the context; false (logged) on errors.
    bool Build(const std::string& label, const char* vertex, const char* fragment, bool gles);
    bool valid() const { return id_ != 0; }
    void Use() const { glUseProgram(id_); }

    GLint Location(const char* uniform);
    void Set(const char* u, int v) { glUniform1i(Location(u), v); }
    void Set(const char* u, float v) { glUniform1f(Location(u), v); }
    void Set(const char* u, Vector2 v) { glUniform2f(Location(u), v.x, v.y); }
    void Set(const char* u, Vector3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
    void Set(const char* u, Vector4 v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
    void Set(const char* u, Color c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
    void Set(const char* u, const Matrix4x4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, m.m); }
    // An array of matrices (they are laid out one after another).
    void Set(const char* u, const Matrix4x4* m, int count) {
        glUniformMatrix4fv(Location(u), count, GL_FALSE, m ? m->m : nullptr);
    }

  private:
    GLuint id_ = 0;
    unsigned generation_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
