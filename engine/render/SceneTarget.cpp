/*
 * Draws the 3D view into an offscreen framebuffer and blits it into the window's. `Bind` comes
 * first in a frame and builds the renderbuffers through `Make` only when the size or sample count
 * changes; `Present` then copies the colour and leaves framebuffer 0 bound. The recorded size,
 * samples and failure flag decide whether a later `Bind` builds again, so the handles and those
 * fields have to be reset together.
 */
#include "engine/render/SceneTarget.h"

namespace eng {

// Makes no GL call, so it may run after the context is gone; to free the objects while the context
// lives on, call `Release` first.
SceneTarget::~SceneTarget() { Abandon(); }

bool SceneTarget::Bind(int width, int height, int samples) {
  if (width <= 0 || height <= 0) return false;
  if (width != iWidth || height != iHeight || samples != iSamples) {
    DeleteObjects();
    iWidth = width;
    iHeight = height;
    iSamples = samples;
    // A refused size is not asked for again until the size or the samples change.
    bFailed = !Make(width, height, samples);
    // A refused build leaves some objects behind, so they are deleted here.
    if (bFailed) DeleteObjects();
  }
  if (bFailed) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  return true;
}

bool SceneTarget::Make(int width, int height, int samples) {
  glGenFramebuffers(1, &drawFbo_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  // With `samples` 0 this gives plain single-sampled storage, so both cases share one path.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && samples > 0) {
    // A multisampled picture is resolved at its own size first: a blit that resolves cannot
    // also scale.
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColour_);
    // The resolve target has no depth buffer because `Present` copies colour only.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

// Needs a preceding successful `Bind`. A 960x540 target with 4 samples going into 1920x1080 takes
// two blits, resolve then linear scaling; at equal sizes the single blit to the window resolves by
// itself.
void SceneTarget::Present(PixelRect to) {
  // The scissor test would clip the blits; it stays off afterwards.
  glDisable(GL_SCISSOR_TEST);
  GLuint source = drawFbo_;
  const bool scaled = to.width != iWidth || to.height != iHeight;
  if (iSamples > 0 && scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, iWidth, iHeight, 0, 0, iWidth, iHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveFbo_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, iWidth, iHeight, to.x, to.y, to.x + to.width, to.y + to.height, GL_COLOR_BUFFER_BIT,
                    scaled ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::DeleteObjects() {
  if (resolveColour_) glDeleteRenderbuffers(1, &resolveColour_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
  drawFbo_ = colour_ = depth_ = resolveFbo_ = resolveColour_ = 0;
}

// Clearing the size as well as the handles makes the next `Bind` build anew; with the old size
// kept it would bind framebuffer 0 as if it were the target.
void SceneTarget::Release() {
  DeleteObjects();
  Abandon();
}

void SceneTarget::Abandon() {
  drawFbo_ = colour_ = depth_ = resolveFbo_ = resolveColour_ = 0;
  iWidth = iHeight = iSamples = 0;
  bFailed = false;
}

}  // namespace eng
