#pragma once
// The web build draws with WebGL 2 (OpenGL ES 3.0) in place of the desktop OpenGL 3.3 core
// profile. Shaders are written for GLSL 3.30; their version line is turned into GLSL ES 3.00
// with high precision as they are handed to the driver (engine/web/WebGl.cpp).
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#ifdef __cplusplus
extern "C" {
#endif
/// glShaderSource, with a first "#version 330 [core]" line given as GLSL ES 3.00.
void WallfallWebShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
#ifdef __cplusplus
}
#endif
#define glShaderSource WallfallWebShaderSource

/// WebGL 2 gives what the engine asks of OpenGL 3.3.
inline int epoxy_gl_version() { return 33; }
