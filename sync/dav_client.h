// The HTTP side of sync: WebDAV requests to one server through libcurl, on one connection kept
// open from request to request. It answers with the status, the ETag and the body, and turns
// what is not an answer (no connection, no answer in time, a certificate that cannot be
// verified, a connection broken off in the middle) into a CommandFailure that names the server
// and the reason. What a status means for the sync is the caller's.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct DavAnswer {
  long status = 0;
  std::string etag;      // the ETag header as sent, quotes kept; "" when none
  std::string location;  // the Location header, for a redirection
  std::string body;
};

// How to reach the server. The password is never written anywhere: it goes to libcurl only.
struct DavConnection {
  std::string server;    // "https://dav.example.org:8443": the origin, for the messages
  std::string user;      // "" for none, or the netrc's
  std::string password;  // from the password command; "" to read netrcFile instead
  std::string netrcFile;
  std::string caFile;  // "" for the system's certificate authorities
  long timeoutSeconds = 30;
};

class DavClient {
 public:
  explicit DavClient(const DavConnection& connection);
  ~DavClient();
  DavClient(const DavClient&) = delete;
  DavClient& operator=(const DavClient&) = delete;

  // One request; headers are whole lines ("If-Match: \"abc\""), body is sent when not empty.
  DavAnswer Send(std::string_view method, const std::string& url,
                 const std::vector<std::string>& headers, const std::string& body);

  const std::string& server() const { return connection_.server; }

 private:
  void* curl_;  // CURL*
  DavConnection connection_;
  bool authenticationKnown_ = false;
};

// Set from a signal handler: the request under way is broken off and no other is sent.
extern std::atomic<bool> gSyncStopRequested;

// True for a host name that is this machine's own: localhost, 127.0.0.0/8, ::1.
bool IsLoopbackHost(std::string_view host);

}  // namespace qm
