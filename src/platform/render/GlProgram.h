#pragma once
// A linked GLSL program with its uniform locations looked up once and remembered.
// Internal to the renderer; everything here needs the GL context current.

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

namespace Engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;

    // Compiles and links; on failure returns the compiler's log prefixed by `label`,
    // and the program stays unusable.
    std::string Build(std::string_view label, std::string_view vertexSource,
                      std::string_view fragmentSource);
    bool Valid() const { return program_ != 0; }
    void Use() const { glUseProgram(program_); }
    GLuint Id() const { return program_; }

    // -1 when the program has no such (active) uniform; setting it is then a no-op.
    GLint Location(const std::string& name);
    void Set(const std::string& name, int v) { glUniform1i(Location(name), v); }
    void Set(const std::string& name, float v) { glUniform1f(Location(name), v); }
    void Set(const std::string& name, glm::vec2 v) { glUniform2f(Location(name), v.x, v.y); }
    void Set(const std::string& name, glm::vec3 v) { glUniform3f(Location(name), v.x, v.y, v.z); }
    void Set(const std::string& name, glm::vec4 v) {
        glUniform4f(Location(name), v.x, v.y, v.z, v.w);
    }
    void Set(const std::string& name, const glm::mat3& m);
    void Set(const std::string& name, const glm::mat4& m);

private:
    void Release();

    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

// The vertex shader every full-screen pass shares: one triangle covering the viewport,
// made from gl_VertexID, with vUv 0..1 over the screen (v = 0 at the bottom row).
extern const char* const kFullScreenVertexShader;

// Draws that triangle; the caller binds program, textures and target. Core profile refuses
// to draw with no vertex array bound even when no attribute is read, so the caller owns an
// empty one (vertex arrays belong to one context and cannot be shared).
void DrawFullScreenTriangle(GLuint emptyVertexArray);

}  // namespace Engine
