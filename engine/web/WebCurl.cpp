// The web build's stand-in for the transfer library (see engine/web/compat/curl/curl.h).
#ifdef __EMSCRIPTEN__
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

// Parses, edits and reassembles URLs in memory, and answers transfer calls without touching a
// network. A handle holds its URL as separate strings: setting CURLUPART_URL fills them through
// ParseAbsolute, single parts can then be replaced or cleared, and reading CURLUPART_URL joins
// them again through Compose. bSet turns true once a whole URL has parsed; until then the joined
// URL cannot be read. Strings handed out and list nodes come from malloc and go back through
// curl_free and curl_slist_free_all, while the handles pair new with delete.
struct Curl_URL {
  std::string scheme, user, password, options, host, port, path, query, fragment;
  bool bSet = false;
};

namespace {

struct EasyHandle {
  char* errorBuffer = nullptr;
};

// Allocates with malloc because curl_free and curl_slist_free_all release the copy with free. The
// extra byte carries the terminating zero; null when the allocation fails.
char* Duplicate(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Splits an absolute URL; false when it has no scheme or no "//" authority.
bool ParseAbsolute(const std::string& text, Curl_URL& out) {
  const std::size_t colon = text.find("://");
  // Position 0 means an empty scheme; refusing it here keeps the look at scheme[0] below within
  // the text.
  if (colon == std::string::npos || colon == 0) return false;
  Curl_URL url;
  url.scheme = text.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(url.scheme[0])) ||
      !std::all_of(url.scheme.begin(), url.scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
      })) {
    return false;
  }
  std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string rest = text.substr(colon + 3);
  // The fragment is cut off before the query, so a '?' behind the '#' stays in the fragment:
  // "h/a?b#c?d" gives query "b" and fragment "c?d".
  if (const std::size_t hash = rest.find('#'); hash != std::string::npos) {
    url.fragment = rest.substr(hash + 1);
    rest.resize(hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string::npos) {
    url.query = rest.substr(question + 1);
    rest.resize(question);
  }
  const std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  url.path = slash == std::string::npos ? "/" : rest.substr(slash);
  // The last '@' ends the login, so an earlier one stays part of it. Options are cut off before
  // the password: "u:p;o" gives options "o", then password "p" and user "u".
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
    std::string login = authority.substr(0, at);
    authority = authority.substr(at + 1);
    if (const std::size_t semi = login.find(';'); semi != std::string::npos) {
      url.options = login.substr(semi + 1);
      login.resize(semi);
    }
    if (const std::size_t c = login.find(':'); c != std::string::npos) {
      url.password = login.substr(c + 1);
      login.resize(c);
    }
    url.user = login;
  }
  // A bracketed IPv6 address holds colons of its own, so the port is looked for only behind the
  // ']': "[::1]:8080" gives host "[::1]" and port "8080".
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    url.host = authority.substr(0, close + 1);
    authority = authority.substr(close + 1);
    if (!authority.empty()) {
      if (authority[0] != ':') return false;
      url.port = authority.substr(1);
    }
  } else if (const std::size_t c = authority.rfind(':'); c != std::string::npos) {
    url.host = authority.substr(0, c);
    url.port = authority.substr(c + 1);
  } else {
    url.host = authority;
  }
  // An empty port passes. The limit of five digits is tested before atoi, which keeps the number
  // in int's range: "65535" passes, "65536" does not.
  if (!std::all_of(url.port.begin(), url.port.end(), [](unsigned char c) { return std::isdigit(c); }) ||
      url.port.size() > 5 || (!url.port.empty() && std::atoi(url.port.c_str()) > 65535)) {
    return false;
  }
  url.bSet = true;
  // The caller's object is written only here, so a refused URL leaves its earlier parts as they
  // were.
  out = std::move(url);
  return true;
}

std::string Compose(const Curl_URL& url) {
  std::string text = url.scheme + "://";
  if (!url.user.empty() || !url.password.empty() || !url.options.empty()) {
    text += url.user;
    if (!url.password.empty()) text += ":" + url.password;
    if (!url.options.empty()) text += ";" + url.options;
    text += "@";
  }
  text += url.host;
  if (!url.port.empty()) text += ":" + url.port;
  text += url.path.empty() ? "/" : url.path;
  if (!url.query.empty()) text += "?" + url.query;
  if (!url.fragment.empty()) text += "#" + url.fragment;
  return text;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long) { return CURLE_OK; }
CURL* curl_easy_init(void) { return new EasyHandle; }
void curl_easy_cleanup(CURL* curl) { delete static_cast<EasyHandle*>(curl); }
void curl_easy_reset(CURL* curl) {
  if (curl) *static_cast<EasyHandle*>(curl) = EasyHandle{};
}

// Only the error buffer is remembered; other options are accepted without reading their argument.
// The pointer is kept, not the text, so the buffer must have CURL_ERROR_SIZE bytes and outlive the
// later curl_easy_perform.
CURLcode curl_easy_setopt(CURL* curl, int option, ...) {
  if (!curl) return CURLE_BAD_FUNCTION_ARGUMENT;
  if (option == CURLOPT_ERRORBUFFER) {
    va_list args;
    va_start(args, option);
    static_cast<EasyHandle*>(curl)->errorBuffer = va_arg(args, char*);
    va_end(args);
  }
  return CURLE_OK;
}

CURLcode curl_easy_perform(CURL* curl) {
  if (!curl) return CURLE_BAD_FUNCTION_ARGUMENT;
  if (char* buffer = static_cast<EasyHandle*>(curl)->errorBuffer) {
    std::snprintf(buffer, CURL_ERROR_SIZE, "%s", "no network transfers in the web build");
  }
  return CURLE_COULDNT_CONNECT;
}

CURLcode curl_easy_getinfo(CURL* curl, int info, ...) {
  if (!curl) return CURLE_BAD_FUNCTION_ARGUMENT;
  if (info == CURLINFO_RESPONSE_CODE) {
    va_list args;
    va_start(args, info);
    *va_arg(args, long*) = 0;
    va_end(args);
  }
  return CURLE_OK;
}

const char* curl_easy_strerror(CURLcode code) {
  switch (code) {
    case CURLE_OK: return "No error";
    case CURLE_COULDNT_CONNECT: return "Couldn't connect to server";
    case CURLE_UNSUPPORTED_PROTOCOL: return "Unsupported protocol";
    default: return "Failed";
  }
}

// Walks to the tail, so items keep the order they were added in; a null list makes the new item
// the head. When the node cannot be allocated the result is null and the given list is unchanged,
// still the caller's to free.
curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  auto* item = static_cast<curl_slist*>(std::malloc(sizeof(curl_slist)));
  if (!item) return nullptr;
  item->data = Duplicate(text ? text : "");
  item->next = nullptr;
  if (!list) return item;
  curl_slist* last = list;
  while (last->next) last = last->next;
  last->next = item;
  return list;
}

void curl_slist_free_all(curl_slist* list) {
  while (list) {
    // The link is read before its node is freed.
    curl_slist* next = list->next;
    std::free(list->data);
    std::free(list);
    list = next;
  }
}

void curl_free(void* p) { std::free(p); }
CURLU* curl_url(void) { return new Curl_URL; }
void curl_url_cleanup(CURLU* url) { delete url; }

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int) {
  if (!url) return CURLUE_BAD_HANDLE;
  // Null content becomes an empty string, which is how a caller clears a single part.
  const std::string value = content ? content : "";
  switch (part) {
    case CURLUPART_URL: return ParseAbsolute(value, *url) ? CURLUE_OK : CURLUE_MALFORMED_INPUT;
    case CURLUPART_SCHEME: url->scheme = value; break;
    case CURLUPART_USER: url->user = value; break;
    case CURLUPART_PASSWORD: url->password = value; break;
    case CURLUPART_OPTIONS: url->options = value; break;
    case CURLUPART_HOST: url->host = value; break;
    case CURLUPART_PORT: url->port = value; break;
    case CURLUPART_PATH: url->path = value; break;
    case CURLUPART_QUERY: url->query = value; break;
    case CURLUPART_FRAGMENT: url->fragment = value; break;
    default: break;
  }
  return CURLUE_OK;
}

CURLUcode curl_url_get(const CURLU* url, CURLUPart part, char** content, unsigned int) {
  if (!url || !content) return CURLUE_BAD_HANDLE;
  *content = nullptr;
  // Stays without a value for an empty part, which then yields an error code and leaves the
  // caller's pointer null. The path is the exception: an empty one reads as "/".
  std::optional<std::string> value;
  switch (part) {
    case CURLUPART_URL: if (url->bSet) value = Compose(*url); break;
    case CURLUPART_SCHEME: if (!url->scheme.empty()) value = url->scheme; break;
    case CURLUPART_USER: if (!url->user.empty()) value = url->user; break;
    case CURLUPART_PASSWORD: if (!url->password.empty()) value = url->password; break;
    case CURLUPART_OPTIONS: if (!url->options.empty()) value = url->options; break;
    case CURLUPART_HOST: if (!url->host.empty()) value = url->host; break;
    case CURLUPART_PORT: if (!url->port.empty()) value = url->port; break;
    case CURLUPART_PATH: value = url->path.empty() ? "/" : url->path; break;
    case CURLUPART_QUERY: if (!url->query.empty()) value = url->query; break;
    case CURLUPART_FRAGMENT: if (!url->fragment.empty()) value = url->fragment; break;
    default: break;
  }
  if (!value) return part == CURLUPART_HOST ? CURLUE_NO_HOST : CURLUE_NO_SCHEME;
  *content = Duplicate(*value);
  return CURLUE_OK;
}
}
#endif  // __EMSCRIPTEN__
