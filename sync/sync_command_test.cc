// The command line of sync, and what it says of servers that give no proper answer: each
// served here by a socket of the test's own on 127.0.0.1 with canned bytes. The runs against
// a real CalDAV server are in tests/.
#include "sync/sync_command.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/real_file_system.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFamily =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anna /Müller/\n1 BIRT\n2 DATE 12 MAR 1950\n"
    "0 TRLR\n";

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// A listening socket on an ephemeral port of 127.0.0.1 that answers each connection with
// `answer` (or nothing at all, when it is empty) once it has read the request's headers.
class CannedServer {
 public:
  explicit CannedServer(std::string answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0) {
      ADD_FAILURE() << "no socket to listen on";
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (!answer_.empty()) thread_ = std::thread([this] { Serve(); });
  }
  ~CannedServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (thread_.joinable()) thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/cal/"; }

 private:
  void Serve() {
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    (void)!::write(connection, answer_.data(), answer_.size());
    ::close(connection);
  }

  std::string answer_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

class SyncCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sync-command-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    gedcom_ = (root_ / "family.ged").string();
    std::ofstream(gedcom_) << kFamily;
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    ::setenv("NETRC", (root_ / "no-netrc").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  Result Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "sync");
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    const auto files = testing::MakeRealFileSystem();
    result.status = RunSync(*files, arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  fs::path root_;
  std::string gedcom_;
};

TEST_F(SyncCommandTest, RefusesWhatItCannotDoSafely) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"http://dav.example.org/cal/", "G"}, "plain http:// to dav.example.org would send"},
      {{"https://anna:secret@dav.example.org/cal/", "G"}, "no password in the URL"},
      {{"ftp://dav.example.org/cal/", "G"}, "must be https://"},
      {{"--format", "csv", "https://dav.example.org/cal/", "G"}, "--format is not taken"},
      {{"--output", "x.ics", "https://dav.example.org/cal/", "G"}, "--output is not taken"},
      {{"--timeout", "0", "https://dav.example.org/cal/", "G"}, "timeout"},
      {{"--no-such-option", "https://dav.example.org/cal/", "G"}, "no-such-option"},
      {{"https://dav.example.org/cal/"}, "the database (a directory or a GEDCOM file) is missing"},
      {{"https://dav.example.org/cal/", "G", "more"}, "one collection and one database only"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
      if (argument == "G") argument = gedcom_;
    }
    SCOPED_TRACE(arguments[0]);
    const Result result = Run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("quillmark sync --help"), std::string::npos) << result.err;
    // The password never reaches a message.
    EXPECT_EQ(result.err.find("secret"), std::string::npos);
  }
}

TEST_F(SyncCommandTest, HelpNamesTheCommandAndItsOptions) {
  const Result result = Run({"--help"});
  EXPECT_EQ(result.status, 0);
  for (const char* word : {"quillmark sync", "--password-command", "--ca-file", "--insecure-http",
                           "--dry-run", "--force", "--list", "--timeout", "XDG_STATE_HOME"}) {
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
  }
}

TEST_F(SyncCommandTest, ExportsOptionsGoOnToTheExport) {
  // A list export does not know fails as export's own; one it knows reaches the server.
  Result result = Run({"--list", "nonsense", "https://dav.example.org/cal/", gedcom_});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("nonsense"), std::string::npos) << result.err;
  const CannedServer server("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
  result = Run({"--list", "living-birthdays", "--from", "2026-01-01", server.Url(), gedcom_});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("401"), std::string::npos) << result.err;
}

TEST_F(SyncCommandTest, AServerGivingNoProperAnswerIsNamedWithTheReason) {
  const std::string listingHead =
      "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nConnection: close\r\n";
  const std::string halfListing =
      "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/cal/</href>";
  struct Case {
    const char* what;
    std::string answer;  // "" for none at all
    const char* reason;
  };
  const Case cases[] = {
      {"silent", "", "no answer within 1 seconds"},
      {"refuses the user",
       "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       "refuses the credentials (401 Unauthorized)"},
      {"full",
       "HTTP/1.1 507 Insufficient Storage\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       "is full (507 Insufficient Storage)"},
      {"half an answer, as sent",
       listingHead + "Content-Length: " + std::to_string(halfListing.size()) + "\r\n\r\n" +
           halfListing,
       "the listing of the collection cannot be read"},
      {"half an answer, cut off", listingHead + "Content-Length: 5000\r\n\r\n" + halfListing,
       "the connection was broken off in the middle of an answer"},
      {"sent elsewhere",
       "HTTP/1.1 301 Moved\r\nLocation: https://elsewhere.example.org/cal/\r\n"
       "Content-Length: 0\r\nConnection: close\r\n\r\n",
       "to https://elsewhere.example.org/cal/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CannedServer server(c.answer);
    const Result result = Run({"--timeout", "1", server.Url(), gedcom_});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("quillmark: http://127.0.0.1:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
  }
  // Nobody listening at all.
  int port = 0;
  {
    const CannedServer gone("x");
    port = std::stoi(gone.Url().substr(17));
  }
  const Result result = Run({"http://127.0.0.1:" + std::to_string(port) + "/cal/", gedcom_});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot connect"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qm
