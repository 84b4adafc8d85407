#pragma once
/// A nesting check that runs on JSON text before it is parsed.

#include <string_view>

namespace eng {

/// True when no array or object in `text` lies more than `maxDepth` levels deep (a flat array
/// is one level). Brackets inside strings do not count; the text need not be valid JSON. It
/// stops at the first bracket past the limit, so a hostile text costs one pass at most and
/// never reaches a recursive parser or printer.
[[nodiscard]] bool JsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace eng
