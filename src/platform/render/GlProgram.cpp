/*
 * Turns a vertex and a fragment source into a linked GL program and remembers where its uniforms
 * are. The setters write to whichever program GL has in use, so a caller builds, then calls Use,
 * then Set.
 */
#include "platform/render/GlProgram.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/Window.h"

namespace engine {

namespace {
GLuint Compile(GLenum stage, const std::string& source, const std::string& label) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zero byte keeps the log a terminated string even if the driver reports a
        // length of 0.
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error("Shader '" + label + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   ") did not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    // GL names belong to the context that made them; in a later one the same number could be
    // another program.
    if (id_ && generation_ == Window::contextGeneration()) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& label, const char* vertex, const char* fragment, bool gles) {
    std::string header = glsl::Header(gles);
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, label);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, header + fragment, label) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program no longer needs its shaders; attached ones go when it is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Log::Error("Shader '" + label + "' did not link: " + log.data());
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    generation_ = Window::contextGeneration();
    // Locations belong to one link, so none from an earlier build may stay.
    locations_.clear();
    return true;
}

GLint GlProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    // A uniform the program lacks gives -1, which is cached too; GL ignores writes to -1.
    GLint loc = glGetUniformLocation(id_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

}  // namespace engine
