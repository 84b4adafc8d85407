#pragma once
// The web build's window library makes its context through the page's EGL layer, which makes
// OpenGL ES contexts (WebGL 2 for ES 3) and refuses the desktop profile's attributes: the core
// profile is asked for as ES and the forward-compatible flag is dropped.
#include_next <SDL.h>

inline int WallfallWebGlSetAttribute(SDL_GLattr attribute, int value) {
  if (attribute == SDL_GL_CONTEXT_PROFILE_MASK) value = SDL_GL_CONTEXT_PROFILE_ES;
  if (attribute == SDL_GL_CONTEXT_FLAGS) value = 0;
  if (attribute == SDL_GL_CONTEXT_MINOR_VERSION) value = 0;
  return SDL_GL_SetAttribute(attribute, value);
}
#define SDL_GL_SetAttribute WallfallWebGlSetAttribute
