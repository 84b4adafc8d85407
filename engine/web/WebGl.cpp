// The web build's shader source translation (see engine/web/compat/epoxy/gl.h).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <vector>

// Joins the source pieces into one string before looking for the desktop version line, so that
// line is found even when it is split between pieces.
extern "C" void WallfallWebShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                        const GLint* lengths) {
  std::string source;
  for (GLsizei i = 0; i < count; ++i) {
    if (!strings[i]) continue;
    // Without a lengths array, or with a negative entry, the piece is zero-terminated and gets
    // measured.
    source.append(strings[i], lengths && lengths[i] >= 0 ? static_cast<std::size_t>(lengths[i])
                                                         : std::char_traits<char>::length(strings[i]));
  }
  constexpr std::string_view kDesktop = "#version 330";
  if (source.compare(0, kDesktop.size(), kDesktop) == 0) {
    // The rest of the line, such as " core", is replaced too, while its newline stays to end the
    // last precision statement's line.
    const std::size_t lineEnd = source.find('\n');
    source.replace(0, lineEnd == std::string::npos ? source.size() : lineEnd,
                   "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;");
  }
  const GLchar* text = source.c_str();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
}
#endif  // __EMSCRIPTEN__
