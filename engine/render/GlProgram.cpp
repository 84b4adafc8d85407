/*
 * Compiles a vertex and a fragment shader, links them into the one program the object owns, and
 * passes the driver's log back as text. Build releases the old program first, so after a failure
 * Id() is 0, not the previous program. The destructor also deletes a held program and so needs its
 * context; if that is already gone, Abandon has to run before it.
 */
#include "engine/render/GlProgram.h"

#include <vector>

namespace eng {
namespace {

// The driver's log of a shader or program object, read with the matching pair of queries
// (glGetShaderiv and glGetShaderInfoLog, or glGetProgramiv and glGetProgramInfoLog).
std::string InfoLog(GLuint object, PFNGLGETSHADERIVPROC getiv, PFNGLGETSHADERINFOLOGPROC getLog) {
  // The length includes the terminating null. A length of 0 still gets one zeroed byte, so the
  // result is a valid empty string.
  GLint length = 0;
  getiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint shader = glCreateShader(type);
  // With no length array given, the source must be null-terminated.
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (error) {
      *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
               InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    }
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string* error) {
  Release();
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // An attached shader is only marked for deletion here and goes away with the program, so this
  // leaves nothing to free later.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    // The log belongs to the program object, so it is read before Release deletes it.
    if (error) *error = "shader link: " + InfoLog(program_, glGetProgramiv, glGetProgramInfoLog);
    Release();
    return false;
  }
  return true;
}

}  // namespace eng
