#pragma once
// A linked GLSL program. Its users look their uniforms' locations up once, after it links, and keep
// them: nothing is looked up by name while a frame draws.

#include <epoxy/gl.h>

#include <string>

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
  /// The location of a uniform (-1 when the program does not use it); a driver query, so ask once.
  GLint Locate(const char* name) const;
  GLuint id() const { return _id; }

 private:
  GLuint _id = 0;
};

}  // namespace Engine
