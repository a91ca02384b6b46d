/*
 * Compiles a vertex and a fragment shader, links them into one program and hands back an error
 * text, empty on success. Build drops any earlier program first, so a failed rebuild leaves
 * nothing usable rather than the old program. Uniform values go to whichever program is current in
 * GL while locations come from this object, so Use must come before Set.
 */
#include "platform/render/GlProgram.h"

#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace Engine {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length and reports 0 for an empty log; keeping at
    // least one zeroed byte means data() is a valid C string either way.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum type, std::string_view source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.data();
    auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Vertex IDs 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so clip positions (-1,-1), (3,-1) and
// (-1,3). The viewport cuts off the excess, leaving vUv at 0..1 on the visible part.
const char* const kFullScreenVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

void DrawFullScreenTriangle(GLuint emptyVertexArray) {
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

GlProgram::~GlProgram() {
    Release();
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)), locations_(std::move(other.locations_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        Release();
        program_ = std::exchange(other.program_, 0);
        locations_ = std::move(other.locations_);
    }
    return *this;
}

void GlProgram::Release() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    locations_.clear();
}

std::string GlProgram::Build(std::string_view label, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    Release();
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return std::string(label) + ": " + error;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return std::string(label) + ": " + error;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so nobody has
    // to keep these handles.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        return std::string(label) + ": link: " + log.data();
    }
    program_ = program;
    return {};
}

// A missing uniform is remembered as -1 too. Locations belong to one link, which is why Release
// clears the map.
GLint GlProgram::Location(const std::string& name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name.c_str());
    locations_.emplace(name, loc);
    return loc;
}

void GlProgram::Set(const std::string& name, const glm::mat3& m) {
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

void GlProgram::Set(const std::string& name, const glm::mat4& m) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace Engine
