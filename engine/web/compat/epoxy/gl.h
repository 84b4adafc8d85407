#pragma once
// The web build draws with WebGL 2 (OpenGL ES 3.0) in place of the desktop OpenGL 3.3 core
// profile: the ES headers, the shader translation, and what WebGL does otherwise.
#include "WebShaderSource.h"
#include <GLES2/gl2ext.h>

/// WebGL 2 gives what the engine asks of OpenGL 3.3.
inline int epoxy_gl_version() { return 33; }

/// WebGL waits for no fence (the browser keeps its own frames in flight): a wait only asks.
inline GLenum WallfallWebClientWaitSync(GLsync sync, GLbitfield flags, GLuint64) {
  return glClientWaitSync(sync, flags, 0);
}
#define glClientWaitSync WallfallWebClientWaitSync
