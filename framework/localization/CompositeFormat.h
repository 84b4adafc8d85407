#pragma once
/// Texts with numbered placeholders: "{0} of {1}".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tallwick::Localization {

/// `format` with each "{n}" replaced by `args[n]`, "{n,w}" padded to width w (right-aligned,
/// left-aligned for a negative w; a ":format" part is accepted and ignored, the arguments being
/// texts), and "{{" and "}}" written as braces. A format that does not read (an unclosed or lone
/// brace, a placeholder past the arguments) is returned unchanged, with an error log line.
/// A formatted text is at most `kMaxFormattedBytes` long: the rest is left out (never inside a
/// UTF-8 character), with a warning naming the text by `name` ("string 7").
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args,
                            std::string_view name = {});

/// The longest text `FormatComposite` makes, in bytes.
inline constexpr std::size_t kMaxFormattedBytes = 16 * 1024;

}  // namespace Tallwick::Localization
