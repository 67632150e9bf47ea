// HTTP(S) requests over libcurl, in the shape the system's HTTP client uses:
// a session (agent text), a request opened on a URL that answers once the
// response header is in, header queries, then the body read in pieces.
//
// Safety: certificates and host names of HTTPS peers are always checked.
// Redirects are followed (at most 10), but never from https to http (the
// request then fails with kErrHttpsToHttpRedirect). Only http and https are
// spoken. HTTP/1.1 is used, so header names keep the case the server gave.
//
// Proxies: those the environment names (http_proxy, https_proxy,
// no_proxy), as curl reads them.
//
// Cancel: a request may watch a flag that another thread sets; the transfer
// checks it at least every 100 ms and then fails with kErrCancelled. Nothing
// of the request is touched by the other thread.
//
// Failures are reported as the error numbers below (their values are the
// ones the system's messages print).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

constexpr int kErrTimeout = 12002;              // no answer in time
constexpr int kErrInternal = 12004;             // anything else
constexpr int kErrInvalidUrl = 12005;
constexpr int kErrUnrecognizedScheme = 12006;
constexpr int kErrNameNotResolved = 12007;
constexpr int kErrCancelled = 12017;
constexpr int kErrCannotConnect = 12029;
constexpr int kErrConnectionAborted = 12030;
constexpr int kErrHttpsToHttpRedirect = 12039;
constexpr int kErrSecureFailure = 12157;        // TLS handshake or certificate
constexpr int kErrRedirectFailed = 12156;

// The equivalent of an opened Internet session: holds the agent text.
class KT_API THttpSession {
 public:
  explicit THttpSession(const std::string& agent);
  ~THttpSession();
  THttpSession(const THttpSession&) = delete;
  THttpSession& operator=(const THttpSession&) = delete;

  const std::string& Agent() const { return agent_; }

 private:
  std::string agent_;
};

class KT_API THttpRequest {
 public:
  // cancel may be null; it must outlive the request.
  THttpRequest(const THttpSession& session, const std::atomic<bool>* cancel);
  ~THttpRequest();
  THttpRequest(const THttpRequest&) = delete;
  THttpRequest& operator=(const THttpRequest&) = delete;

  // GET url and wait for the response header. False: LastError().
  bool OpenUrl(const std::string& url);
  // POST body (sent as is, no content type) and wait for the response header.
  bool OpenPost(const std::string& url, const std::string& body);
  // Sends the same request again with credentials for the server (proxy
  // false) or for the proxy (proxy true), and waits for the new header.
  // Those given before for the other stay: a request that passed the proxy
  // keeps passing it while the server asks. The password is kept in memory
  // only, and overwritten when the request ends.
  bool Resend(const std::string& user, const std::string& password, bool proxy);

  // Status code of the final response (0 before one came).
  int Status() const;
  // Value of a header of the final response, the name matched without case,
  // blanks around the value removed. False when absent.
  bool QueryHeader(const std::string& name, std::string& value) const;
  // Status line and headers of the final response, each ending in CR LF,
  // then an empty line.
  const std::string& RawHeaders() const;

  // Waits until body bytes are there or the body ended; n = bytes ready
  // (0 at the end).
  bool QueryDataAvailable(std::size_t& n);
  // Reads up to max body bytes, waiting for at least one; got 0 at the end.
  bool Read(char* buf, std::size_t max, std::size_t& got);

  int LastError() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Tests only: trust the certificates of this PEM file instead of the
// system's authorities ("" restores them). Checks stay on either way.
KT_API void Set_Http_Ca_Pruebas(const std::string& pem_file);

}  // namespace kt_platform
