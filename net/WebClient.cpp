/*
 * Runs blocking HTTP requests through libcurl, with a fresh easy handle for each call. Get and
 * Post hand Perform a lambda holding the options of their method; Perform adds the shared ones,
 * collects the answer through WriteBody and turns the outcome into a Response. EncodeAscii is
 * separate text handling that uses no curl.
 */
#include "net/WebClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Reaches WriteBody through CURLOPT_WRITEDATA. The flag lets Perform tell the size limit from
// other write errors.
struct Sink {
  std::string* body = nullptr;
  bool bTooLarge = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // curl delivers the body in pieces, so the limit applies to the running total; the piece that
  // would cross it is dropped whole.
  if (sink->body->size() + bytes > WebClient::MaxResponseSize) {
    sink->bTooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  sink->body->append(data, bytes);
  return bytes;
}

// Shared by Get and Post: `setup` adds the method's own options.
template <class Setup>
WebClient::Response Perform(const std::string& url, Setup setup) {
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  WebClient::Response response;
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    response.error = "the HTTP client could not be set up";
    return response;
  }
  CURL* c = curl.get();
  Sink sink{&response.body};
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // may run off the main thread
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, WebClient::TimeoutMilliseconds);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 50L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // curl keeps only a pointer to the list, so its owner lives here, outside `setup`, until the
  // transfer is over.
  std::unique_ptr<curl_slist, ListDeleter> headers;
  setup(c, headers);
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  const CURLcode rc = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.iStatus);
  // Tested before rc, which in this case holds just a general write error. The partial body is
  // dropped.
  if (sink.bTooLarge) {
    response.error = "the answer is larger than " + std::to_string(WebClient::MaxResponseSize) + " bytes";
    response.body.clear();
  } else if (rc != CURLE_OK) {
    response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
  } else if (response.iStatus >= 400) {
    // For curl a 404 is a completed transfer, so the status is checked separately; the body of
    // such an answer is kept.
    response.error = "the server answered with status " + std::to_string(response.iStatus);
  } else {
    response.bOk = true;
  }
  return response;
}

}  // namespace

WebClient::Response WebClient::Get(const std::string& url) {
  return Perform(url, [](CURL* c, std::unique_ptr<curl_slist, ListDeleter>&) { curl_easy_setopt(c, CURLOPT_HTTPGET, 1L); });
}

WebClient::Response WebClient::Post(const std::string& url, std::string_view contentType, std::string_view body) {
  const std::string contentHeader = "Content-Type: " + std::string(contentType);
  return Perform(url, [&](CURL* c, std::unique_ptr<curl_slist, ListDeleter>& headers) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl does not copy these bytes; they stay valid because Perform finishes before Post
    // returns. The explicit size below is needed since a string_view may lack a terminating zero
    // or contain zeros.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_slist* list = curl_slist_append(nullptr, contentHeader.c_str());
    // Without this, curl holds larger bodies back waiting for a "100 Continue" answer.
    if (list) list = curl_slist_append(list, "Expect:");
    headers.reset(list);
  });
}

std::string WebClient::EncodeAscii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // One '?' for each whole multi-byte character, one for each stray byte.
    std::size_t length = 1;
    // The bytes 80 to c1 and f5 to ff cannot start a character, so they keep length 1.
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3;
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4;
    }
    // The size test comes first so that the loop never reads past the end of a character cut
    // short.
    bool bWhole = length > 1 && i + length <= text.size();
    for (std::size_t k = 1; bWhole && k < length; ++k) {
      bWhole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    }
    out += '?';
    i += bWhole ? length : 1;
  }
  return out;
}
