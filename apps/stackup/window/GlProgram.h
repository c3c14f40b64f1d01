#pragma once
// A linked GLSL program from a vertex and a fragment source (the version line is added
// here, so the sources are shared by desktop GL and GLES), with uniform lookup by name.
#include <string>
#include <unordered_map>

namespace stackup::gl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compile and link; false with the compiler's log in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const;
  // Location of a uniform (-1 where the program has none of that name; GL ignores -1).
  int Uniform(const char* name);
  unsigned id() const { return program_; }

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace stackup::gl
