#pragma once
// A linked GLSL program and its uniform locations looked up by name.

#include <map>
#include <string>

#include <epoxy/gl.h>

namespace Engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with `error` set (the compiler's log) on failure.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const { glUseProgram(_id); }
  /// The location of a uniform (-1 when the program does not use it).
  GLint Uniform(const char* name);

 private:
  GLuint _id = 0;
  std::map<std::string, GLint> _uniforms;
};

}  // namespace Engine
