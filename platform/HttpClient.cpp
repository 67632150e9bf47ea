/*
 * Runs an HTTP or HTTPS request through libcurl and lets the caller read the answer while it
 * arrives. OpenUrl, OpenPost and Resend store the request in Impl and call Start, which makes
 * fresh curl handles and pumps the transfer until a final header or some body is there. Curl's
 * callbacks fill the header block and the body buffer from within Pump, on the caller's thread;
 * QueryDataAvailable and Read pump on and drain that buffer. Status, headers and error belong to
 * the latest transfer, and the next open or resend clears them.
 */
#include "platform/HttpClient.hpp"

#include <dlfcn.h>

#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <strings.h>

namespace kt_platform {
namespace {

constexpr long kConnectTimeoutMs = 60000;
constexpr long kStallSeconds = 60;  // no byte for this long: time-out
constexpr int kPollMs = 100;        // cancel flag checked at least this often
constexpr long kMaxRedirects = 10;

std::mutex ca_mutex;
std::string ca_pruebas;  // guarded by ca_mutex

// libcurl, loaded with the first request rather than with the program:
// it brings some thirty libraries (TLS, name resolution, compression...)
// that a start without network use does not need.
struct FuncionesCurl {
  // decltype takes each pointer's type from curl's own header without calling the function, so the
  // program needs no link to the library.
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  // True only when every pointer above is set; while it is false, some of them may be null and
  // must not be called.
  bool cargadas = false;
};

template <class F>
bool Resuelve(void* modulo, const char* nombre, F& f) {
  f = reinterpret_cast<F>(dlsym(modulo, nombre));
  return f != nullptr;
}

FuncionesCurl Carga_Curl() {
  FuncionesCurl c;
  void* m = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!m) return c;
  c.cargadas = Resuelve(m, "curl_global_init", c.global_init) && Resuelve(m, "curl_easy_init", c.easy_init) &&
               Resuelve(m, "curl_easy_setopt", c.easy_setopt) && Resuelve(m, "curl_easy_getinfo", c.easy_getinfo) &&
               Resuelve(m, "curl_easy_cleanup", c.easy_cleanup) && Resuelve(m, "curl_multi_init", c.multi_init) &&
               Resuelve(m, "curl_multi_add_handle", c.multi_add_handle) &&
               Resuelve(m, "curl_multi_remove_handle", c.multi_remove_handle) &&
               Resuelve(m, "curl_multi_perform", c.multi_perform) &&
               Resuelve(m, "curl_multi_info_read", c.multi_info_read) &&
               Resuelve(m, "curl_multi_poll", c.multi_poll) && Resuelve(m, "curl_multi_cleanup", c.multi_cleanup) &&
               Resuelve(m, "curl_slist_append", c.slist_append) &&
               Resuelve(m, "curl_slist_free_all", c.slist_free_all);
  // curl's global set-up has to come before any handle is made; running it here ties it to the
  // single load.
  if (c.cargadas) c.global_init(CURL_GLOBAL_DEFAULT);  // loaded once, never unloaded
  return c;
}

// The library's calls; `cargadas` false when it could not be loaded.
const FuncionesCurl& Curl() {
  // C++ runs this initialisation once even when several threads arrive together. A failed load is
  // kept too, so it is not tried again.
  static const FuncionesCurl c = Carga_Curl();
  return c;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Besides blanks this removes the "\r" that stays on a header line after it is cut at "\n".
std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The values of header `name` (matched without case) in a raw header block,
// in order, each to `f`, until it answers false.
template <class F>
void EachHeader(const std::string& raw, const std::string& name, F f) {
  std::size_t pos = raw.find('\n');  // skip the status line
  while (pos != std::string::npos && pos + 1 < raw.size()) {
    const std::size_t start = pos + 1;
    const std::size_t end = raw.find('\n', start);
    const std::string line = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t colon = line.find(':');
    // The colon must stand exactly where the name ends, so that only whole names match: "Location"
    // (8) passes over "Content-Location:", whose colon is at 16.
    if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0 &&
        !f(Trim(line.substr(colon + 1))))
      return;
    pos = end;
  }
}

// Value of header name (matched without case) in a raw header block.
bool FindHeader(const std::string& raw, const std::string& name, std::string& value) {
  bool found = false;
  // The first match wins, as answering false ends the walk. Without a match `value` is left
  // untouched.
  EachHeader(raw, name, [&](const std::string& v) {
    value = v;
    found = true;
    return false;
  });
  return found;
}

// The authentication schemes to offer for a challenge: Basic alone when
// every challenge of the header block names Basic (curl then sends the
// credentials at once instead of asking the server first), else any.
long AuthSchemes(const std::string& raw, const std::string& name) {
  // A lone "Basic realm=..." gives CURLAUTH_BASIC; a second challenge such as "Negotiate" sets
  // `other` and gives CURLAUTH_ANY, and so does a block without challenges. The test for a space
  // or the end after "basic" keeps out longer scheme names.
  bool basic = false, other = false;
  EachHeader(raw, name, [&](const std::string& v) {
    (StartsWithNoCase(v, "basic") && (v.size() == 5 || v[5] == ' ') ? basic : other) = true;
    return true;
  });
  return basic && !other ? long(CURLAUTH_BASIC) : long(CURLAUTH_ANY);
}

int StatusOfLine(const std::string& line) {
  // "HTTP/1.1 200 OK"
  std::size_t sp = line.find(' ');
  // A line without a space yields 0, which WaitHeader treats as no status received.
  if (sp == std::string::npos) return 0;
  return std::atoi(line.c_str() + sp + 1);
}

}  // namespace

struct THttpRequest::Impl {
  // Held by reference: the session must outlive the request, since each Start reads its agent
  // name.
  const THttpSession& session;
  // May be null, for a request that cannot be cancelled. The flag is atomic, so another thread may
  // set it during a transfer.
  const std::atomic<bool>* cancel;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  std::string url;
  std::string post_body;
  bool is_post = false;
  // Credentials of the resends, for the server and for the proxy, and the
  // schemes offered for each (CURLAUTH_*).
  std::string user, password, proxy_user, proxy_password;
  long auth = CURLAUTH_ANY, proxy_auth = CURLAUTH_ANY;
  // Tells FinalHeader that curl can answer a 401 or 407 itself, so that such a header need not be
  // the last.
  bool with_credentials = false;
  // The response being received.
  std::string raw;            // header block of the latest response
  int status = 0;
  bool header_done = false;   // blank line of the latest response seen
  std::string body;           // body bytes not yet read
  // Bytes of `body` before this index have been handed out; the unread count is body.size() -
  // body_pos.
  std::size_t body_pos = 0;
  // The transfer is over, well or badly; Pump does nothing more once this is set.
  bool finished = false;
  int error = 0;

  Impl(const THttpSession& s, const std::atomic<bool>* c) : session(s), cancel(c) {}
  ~Impl() {
    Reset();
    ForgetCredentials();
  }

  void ForgetCredentials() {
    for (std::string* t : {&user, &password, &proxy_user, &proxy_password}) {
      // The bytes are overwritten first because clear() only sets the length to 0 and leaves them
      // in memory. explicit_bzero is used as the compiler may not drop it, unlike a memset nobody
      // reads back.
      if (!t->empty()) explicit_bzero(t->data(), t->size());
      t->clear();
    }
  }

  void Reset() {
    // The easy handle leaves the multi handle before either is freed. The header list goes last
    // because curl uses it without copying it. Address, post body and credentials survive, which
    // is what lets Resend repeat the request.
    if (multi && easy) Curl().multi_remove_handle(multi, easy);
    if (easy) Curl().easy_cleanup(easy);
    if (multi) Curl().multi_cleanup(multi);
    if (headers) Curl().slist_free_all(headers);
    easy = nullptr;
    multi = nullptr;
    headers = nullptr;
    raw.clear();
    status = 0;
    header_done = false;
    body.clear();
    body_pos = 0;
    finished = false;
    error = 0;
  }

  static size_t OnHeader(char* data, size_t size, size_t n, void* self) {
    auto* me = static_cast<Impl*>(self);
    std::string line(data, size * n);
    // Each response of a chain of redirects or challenges opens with its own status line. Starting
    // over here leaves `raw` and `status` describing only the latest one.
    if (line.compare(0, 5, "HTTP/") == 0) {
      me->raw.clear();
      me->header_done = false;
      me->status = StatusOfLine(line);
    }
    if (line == "\r\n" || line == "\n") me->header_done = true;
    me->raw += line;
    // Any other count would make curl abort the transfer.
    return size * n;
  }

  static size_t OnBody(char* data, size_t size, size_t n, void* self) {
    auto* me = static_cast<Impl*>(self);
    // The buffer is emptied only when all of it has been read; otherwise new bytes go behind the
    // unread ones and body_pos stays valid.
    if (me->body_pos == me->body.size()) {
      me->body.clear();
      me->body_pos = 0;
    }
    me->body.append(data, size * n);
    return size * n;
  }

  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* me = static_cast<Impl*>(self);
    // A non-zero answer makes curl end with CURLE_ABORTED_BY_CALLBACK, which Code turns into
    // kErrCancelled.
    return me->Cancelled() ? 1 : 0;
  }

  bool Cancelled() const { return cancel && cancel->load(); }

  bool IsHttps() const { return StartsWithNoCase(url, "https:"); }

  bool Start() {
    Reset();
    if (!Curl().cargadas) return Fail(kErrInternal);
    easy = Curl().easy_init();
    multi = Curl().multi_init();
    if (!easy || !multi) return Fail(kErrInternal);
    Curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, session.Agent().c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A request that starts on https may be redirected only to https; curl refuses another target
    // with CURLE_UNSUPPORTED_PROTOCOL, which Code sorts out.
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps() ? "https" : "http,https");
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes curl require that the certificate names the host being contacted.
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    {
      // The lock is needed only for the call, because curl keeps its own copy of the path.
      std::lock_guard<std::mutex> g(ca_mutex);
      if (!ca_pruebas.empty()) Curl().easy_setopt(easy, CURLOPT_CAINFO, ca_pruebas.c_str());
    }
    Curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Keeps curl from using signals for its time-outs, which do not mix with a program of several
    // threads.
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    // Less than 1 byte per second during kStallSeconds ends the transfer as a time-out, so a slow
    // but moving download has no total limit.
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, this);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Progress reports are off by default; without this line OnProgress would not be called.
    Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    if (is_post) {
      // The size must be set before the body: curl copies at once and would otherwise stop at the
      // first zero byte.
      Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(post_body.size()));
      Curl().easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, post_body.c_str());
      // A name with nothing after its colon removes the header curl would add itself: here its
      // default form content type and, below, the "Expect: 100-continue" of larger posts.
      headers = Curl().slist_append(headers, "Content-Type:");
      headers = Curl().slist_append(headers, "Expect:");
      Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }
    with_credentials = !user.empty() || !proxy_user.empty();
    if (!user.empty()) {
      Curl().easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
      Curl().easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
      Curl().easy_setopt(easy, CURLOPT_HTTPAUTH, auth);
    }
    if (!proxy_user.empty()) {
      Curl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy_user.c_str());
      Curl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy_password.c_str());
      Curl().easy_setopt(easy, CURLOPT_PROXYAUTH, proxy_auth);
    }
    Curl().multi_add_handle(multi, easy);
    return WaitHeader();
  }

  // The header of the response the caller will read: not an interim one, not
  // a redirect being followed, not a challenge curl answers itself.
  bool FinalHeader() const {
    if (!header_done) return false;
    if (status >= 100 && status < 200) return false;
    std::string location;
    // A 3xx without a Location gives curl nowhere to go, so that response is the caller's.
    if (status >= 300 && status < 400 && FindHeader(raw, "Location", location)) return false;
    // If the server refuses the credentials, this stays false; WaitHeader then returns on the
    // body's first bytes or at the end of the transfer, and the caller sees the 401 or 407.
    if ((status == 401 || status == 407) && with_credentials) return false;
    return true;
  }

  bool WaitHeader() {
    Pump([this] { return FinalHeader() || body_pos < body.size(); });
    // A failure after the header came shows when the body is read.
    if (FinalHeader() || body_pos < body.size()) return true;
    if (error) return false;
    // No status line ever came, so there is no response to show.
    if (status == 0 || !finished) return Fail(kErrConnectionAborted);
    return true;
  }

  bool Fail(int code) {
    error = code;
    return false;
  }

  // Runs the transfer until done() or its end.
  template <class Done>
  void Pump(Done done) {
    // done() is asked first, so bytes already buffered are delivered without touching the network.
    while (!done() && !finished) {
      if (Cancelled()) {
        // The flag is also checked here because curl's progress callback runs only while curl is
        // working, not between calls.
        Finish(CURLE_ABORTED_BY_CALLBACK);
        return;
      }
      int running = 0;
      Curl().multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = Curl().multi_info_read(multi, &left)) {
        if (m->msg == CURLMSG_DONE) Finish(m->data.result);
      }
      // Sleeps until a socket is ready or kPollMs has passed, which bounds how late a cancel is
      // noticed. It is skipped when the callbacks have just delivered what was awaited.
      if (!done() && !finished) Curl().multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
  }

  void Finish(CURLcode rc) {
    finished = true;
    // Body bytes received before a failure stay in the buffer and can still be read.
    if (rc != CURLE_OK) error = Code(rc);
  }

  int Code(CURLcode rc) const {
    switch (rc) {
      case CURLE_OK: return 0;
      case CURLE_ABORTED_BY_CALLBACK: return kErrCancelled;
      case CURLE_COULDNT_RESOLVE_HOST: return kErrNameNotResolved;
      case CURLE_COULDNT_CONNECT: return kErrCannotConnect;
      case CURLE_OPERATION_TIMEDOUT: return kErrTimeout;
      case CURLE_URL_MALFORMAT: return kErrInvalidUrl;
      case CURLE_TOO_MANY_REDIRECTS: return kErrRedirectFailed;
      case CURLE_UNSUPPORTED_PROTOCOL: {
        long redirects = 0;
        Curl().easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        // A status still at 3xx means the redirect itself was refused: from https that is the step
        // down to http. With no redirect at all, as for a first address of another scheme, the
        // result is kErrUnrecognizedScheme.
        if (status >= 300 && status < 400) return IsHttps() ? kErrHttpsToHttpRedirect : kErrRedirectFailed;
        return redirects > 0 ? kErrRedirectFailed : kErrUnrecognizedScheme;
      }
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CACERT_BADFILE:
        return kErrSecureFailure;
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      // The connection closed before the announced length had arrived.
      case CURLE_PARTIAL_FILE:
      case CURLE_GOT_NOTHING:
        return kErrConnectionAborted;
      default: return kErrInternal;
    }
  }
};

// Takes effect with the next Start; transfers under way keep the setting they began with.
void Set_Http_Ca_Pruebas(const std::string& pem_file) {
  std::lock_guard<std::mutex> g(ca_mutex);
  ca_pruebas = pem_file;
}

THttpSession::THttpSession(const std::string& agent) : agent_(agent) {}
THttpSession::~THttpSession() = default;

THttpRequest::THttpRequest(const THttpSession& session, const std::atomic<bool>* cancel)
    : impl_(std::make_unique<Impl>(session, cancel)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
THttpRequest::~THttpRequest() = default;

bool THttpRequest::OpenUrl(const std::string& url) {
  impl_->url = url;
  impl_->is_post = false;
  // Credentials given for an earlier address must not go out with a new one.
  impl_->ForgetCredentials();
  impl_->auth = impl_->proxy_auth = CURLAUTH_ANY;
  return impl_->Start();
}

bool THttpRequest::OpenPost(const std::string& url, const std::string& body) {
  impl_->url = url;
  impl_->is_post = true;
  impl_->post_body = body;
  impl_->ForgetCredentials();
  impl_->auth = impl_->proxy_auth = CURLAUTH_ANY;
  return impl_->Start();
}

// Repeats the stored request with credentials for the server or the proxy. The other pair is kept,
// so a proxy's 407 followed by a server's 401 can be answered in two calls. The schemes are taken
// from `raw` before Start, which clears it.
bool THttpRequest::Resend(const std::string& user, const std::string& password, bool proxy) {
  Impl& m = *impl_;
  std::string& u = proxy ? m.proxy_user : m.user;
  std::string& p = proxy ? m.proxy_password : m.password;
  // The old password is wiped before the assignment, which may free its memory or overwrite only
  // part of it.
  if (!p.empty()) explicit_bzero(p.data(), p.size());
  u = user;
  p = password;
  // The challenge of the answer being replaced says how to answer it.
  (proxy ? m.proxy_auth : m.auth) = AuthSchemes(m.raw, proxy ? "Proxy-Authenticate" : "WWW-Authenticate");
  return m.Start();
}

int THttpRequest::Status() const { return impl_->status; }

bool THttpRequest::QueryHeader(const std::string& name, std::string& value) const {
  return FindHeader(impl_->raw, name, value);
}

const std::string& THttpRequest::RawHeaders() const { return impl_->raw; }

bool THttpRequest::QueryDataAvailable(std::size_t& n) {
  n = 0;
  Impl& m = *impl_;
  // Without a handle there is no transfer to pump; an error already recorded is kept as the
  // answer.
  if (!m.easy) return m.Fail(m.error ? m.error : kErrInternal);
  m.Pump([&m] { return m.body_pos < m.body.size(); });
  // An error is reported only once the buffered bytes are used up. True with n = 0 means that the
  // body ended normally.
  if (m.body_pos == m.body.size() && m.error) return false;
  n = m.body.size() - m.body_pos;
  return true;
}

// Hands out what is buffered rather than waiting to fill `buf`: with 10 bytes there and max 4,
// three calls give 4, 4 and 2. At the end of the body it returns true with got = 0.
bool THttpRequest::Read(char* buf, std::size_t max, std::size_t& got) {
  got = 0;
  std::size_t n = 0;
  if (!QueryDataAvailable(n)) return false;
  got = n < max ? n : max;
  std::memcpy(buf, impl_->body.data() + impl_->body_pos, got);
  impl_->body_pos += got;
  return true;
}

int THttpRequest::LastError() const { return impl_->error; }

}  // namespace kt_platform
