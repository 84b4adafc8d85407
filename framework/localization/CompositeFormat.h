#pragma once
/// Texts with numbered placeholders: "{0} of {1}".

#include <string>
#include <string_view>
#include <vector>

namespace Tallwick::Localization {

/// `format` with each "{n}" replaced by `args[n]`, "{n,w}" padded to width w (right-aligned,
/// left-aligned for a negative w; a ":format" part is accepted and ignored, the arguments being
/// texts), and "{{" and "}}" written as braces. A format that does not read (an unclosed or lone
/// brace, a placeholder past the arguments) is returned unchanged, with an error log line.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

}  // namespace Tallwick::Localization
