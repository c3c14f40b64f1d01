/*
 * Compiles a vertex and a fragment shader, links them into one GL program and finds its uniforms
 * by name. Build has to succeed before Use and Uniform are of any use, and the calls need a
 * current GL context. A failed step returns false with the driver's log in the error string.
 */
#include "apps/stackup/window/GlProgram.h"

#include <vector>

#include "apps/stackup/window/GlApi.h"
#include "apps/stackup/window/GlWindow.h"

namespace stackup::gl {

namespace {

// Returns 0 on failure; otherwise the caller owns the shader. The header is the first part because
// GLSL wants #version ahead of all other code.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  const char* parts[] = {GlWindow::ShaderHeader(), "precision highp float;\n", source};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the buffer non-empty and zero-terminated even when the driver reports a
    // length of 0.
    std::vector<char> log(static_cast<std::size_t>(length) + 1);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // Attribute slots are fixed so every mesh's vertex layout fits every program.
  glBindAttribLocation(program_, 0, "aPosition");
  glBindAttribLocation(program_, 1, "aNormal");
  glBindAttribLocation(program_, 2, "aColor");
  glBindAttribLocation(program_, 3, "aFace");
  glBindAttribLocation(program_, 4, "aGloss");
  // Attribute bindings take effect only at link time, so linking must follow them.
  glLinkProgram(program_);
  // Shaders still attached are only marked for deletion here; GL frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length) + 1);
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    error = std::string("shader link: ") + log.data();
    return false;
  }
  return true;
}

void GlProgram::Use() const { glUseProgram(program_); }

// A name the program lacks is remembered as -1 too, so it costs one GL query rather than one per
// call.
int GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const int location = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace stackup::gl
