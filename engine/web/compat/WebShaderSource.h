#pragma once
// Shaders are written for GLSL 3.30; their version line is turned into GLSL ES 3.00 with high
// precision as they are handed to WebGL 2 (engine/web/WebGl.cpp). Included by epoxy/gl.h and,
// when the libraries are built, by Dear ImGui's OpenGL back end.
#include <GLES3/gl3.h>

#ifdef __cplusplus
extern "C" {
#endif
/// glShaderSource, with a first "#version 330 [core]" line given as GLSL ES 3.00.
void WallfallWebShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
#ifdef __cplusplus
}
#endif
#define glShaderSource WallfallWebShaderSource
