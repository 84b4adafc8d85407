#pragma once
/// A linked OpenGL shader program. Internal to the render system: only code that runs with a
/// current context includes this header.

#include <epoxy/gl.h>

#include <string>

namespace eng {

/// Owns one program object; compiled and linked from GLSL sources.
class GlProgram {
 public:
  /// No program yet.
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with `*error` holding the driver's log on failure.
  [[nodiscard]] bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
  /// Deletes the program (needs the context that built it).
  void Release();
  /// Forgets the program without deleting it (its context is already gone).
  void Abandon() { program_ = 0; }
  /// The program object (0 before a successful build).
  GLuint Id() const { return program_; }
  /// A uniform's location (-1 when the program has none of that name).
  GLint Location(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace eng
