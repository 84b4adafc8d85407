#pragma once
/// Blocking HTTP GET and POST for the network client's web requests.

#include <cstddef>
#include <string>
#include <string_view>

/// Plain HTTP(S) requests that block the calling thread until the whole answer is read or the
/// time-out passes. Safe from any thread (one request per call, no shared state).
class WebClient {
 public:
  /// Time-out of a whole request.
  static constexpr long TimeoutMilliseconds = 30000;
  /// Largest answer body kept; a longer answer fails instead of growing without bound.
  static constexpr std::size_t MaxResponseSize = std::size_t{1} << 20;

  /// The answer of a request, or why there is none.
  struct Response {
    bool bOk = false;   ///< the server answered with a status below 400
    long iStatus = 0;   ///< the HTTP status (0 when no answer came)
    std::string body;   ///< the answer body (also kept for error statuses)
    std::string error;  ///< why the request failed; empty when bOk
  };

  /// GET `url` (http or https; redirects are followed).
  [[nodiscard]] static Response Get(const std::string& url);
  /// POST `body` to `url` with the given content type and a content length of body's size.
  [[nodiscard]] static Response Post(const std::string& url, std::string_view contentType, std::string_view body);

  /// `text` (UTF-8) as ASCII: every character outside ASCII, and every byte that is not valid
  /// UTF-8, becomes '?'.
  static std::string EncodeAscii(std::string_view text);
};
