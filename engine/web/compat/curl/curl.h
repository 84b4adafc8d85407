#pragma once
/// The part of the transfer library's interface that the game calls, for the web build, where
/// a page has no sockets. URLs are parsed as the library parses them (scheme, user, password,
/// host, port, path, query, fragment); a transfer fails at once with "no network transfers in
/// the web build", so reporting keeps its events in the outbox.
#include <cstdint>
#include <cstddef>

extern "C" {

typedef void CURL;
typedef struct Curl_URL CURLU;
typedef std::int64_t curl_off_t;
struct curl_slist {
  char* data;
  curl_slist* next;
};

typedef enum { CURLE_OK = 0, CURLE_UNSUPPORTED_PROTOCOL = 1, CURLE_FAILED_INIT = 2, CURLE_COULDNT_CONNECT = 7,
               CURLE_BAD_FUNCTION_ARGUMENT = 43 } CURLcode;
typedef enum { CURLUE_OK = 0, CURLUE_BAD_HANDLE = 1, CURLUE_MALFORMED_INPUT = 3, CURLUE_NO_SCHEME = 7,
               CURLUE_NO_USER = 8, CURLUE_NO_PASSWORD = 9, CURLUE_NO_OPTIONS = 10, CURLUE_NO_HOST = 11,
               CURLUE_NO_PORT = 12, CURLUE_NO_QUERY = 13, CURLUE_NO_FRAGMENT = 14 } CURLUcode;
typedef enum { CURLUPART_URL, CURLUPART_SCHEME, CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS,
               CURLUPART_HOST, CURLUPART_PORT, CURLUPART_PATH, CURLUPART_QUERY, CURLUPART_FRAGMENT,
               CURLUPART_ZONEID } CURLUPart;
typedef enum {
  CURLOPT_WRITEDATA = 10001, CURLOPT_URL = 10002, CURLOPT_ERRORBUFFER = 10010, CURLOPT_POSTFIELDS = 10015,
  CURLOPT_USERAGENT = 10018, CURLOPT_HTTPHEADER = 10023, CURLOPT_XFERINFODATA = 10057,
  CURLOPT_PROTOCOLS_STR = 10318, CURLOPT_REDIR_PROTOCOLS_STR = 10319,
  CURLOPT_NOPROGRESS = 43, CURLOPT_POST = 47, CURLOPT_FOLLOWLOCATION = 52, CURLOPT_MAXREDIRS = 68,
  CURLOPT_HTTPGET = 80, CURLOPT_NOSIGNAL = 99, CURLOPT_TIMEOUT_MS = 155, CURLOPT_CONNECTTIMEOUT_MS = 156,
  CURLOPT_WRITEFUNCTION = 20011, CURLOPT_XFERINFOFUNCTION = 20219, CURLOPT_POSTFIELDSIZE_LARGE = 30120
} CURLoption;
typedef enum { CURLINFO_RESPONSE_CODE = 0x200002 } CURLINFO;

#define CURL_ERROR_SIZE 256
#define CURL_GLOBAL_DEFAULT 3L

CURLcode curl_global_init(long flags);
CURL* curl_easy_init(void);
void curl_easy_cleanup(CURL* curl);
void curl_easy_reset(CURL* curl);
CURLcode curl_easy_setopt(CURL* curl, int option, ...);  // a CURLoption
CURLcode curl_easy_perform(CURL* curl);
CURLcode curl_easy_getinfo(CURL* curl, int info, ...);  // a CURLINFO
const char* curl_easy_strerror(CURLcode code);
curl_slist* curl_slist_append(curl_slist* list, const char* text);
void curl_slist_free_all(curl_slist* list);
void curl_free(void* p);
CURLU* curl_url(void);
void curl_url_cleanup(CURLU* url);
CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags);
CURLUcode curl_url_get(const CURLU* url, CURLUPart part, char** content, unsigned int flags);
}
