#include "sync/multistatus.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr const char* kListing = R"(<?xml version="1.0" encoding="utf-8"?>
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
  <response>
    <href>/anna/family/</href>
    <propstat><prop><resourcetype><collection/><C:calendar/></resourcetype><getetag/></prop>
      <status>HTTP/1.1 200 OK</status></propstat>
  </response>
  <response>
    <href>https://dav.example.org/anna/family/birthday-2-00ff%40quillmark.ics</href>
    <propstat><prop><getetag>"e1"</getetag><resourcetype/></prop>
      <status>HTTP/1.1 200 OK</status></propstat>
  </response>
  <response>
    <href>/anna/family/other.ics</href>
    <propstat><prop><resourcetype/></prop><status>HTTP/1.1 200 OK</status></propstat>
    <propstat><prop><getetag>"never"</getetag></prop><status>HTTP/1.1 404 Not Found</status></propstat>
  </response>
</multistatus>)";

TEST(MultistatusTest, ReadsEachResponsesPathEtagAndKind) {
  std::string error;
  const auto resources = ReadMultistatus(kListing, error);
  ASSERT_TRUE(resources) << error;
  ASSERT_EQ(resources->size(), 3u);
  EXPECT_EQ((*resources)[0].path, "/anna/family/");
  EXPECT_EQ((*resources)[0].kind, ResourceKind::kCalendar);
  EXPECT_EQ((*resources)[1].path, "/anna/family/birthday-2-00ff@quillmark.ics");
  EXPECT_EQ((*resources)[1].etag, "\"e1\"");
  EXPECT_EQ((*resources)[1].kind, ResourceKind::kOther);
  // A property under a status other than 200 is not the resource's.
  EXPECT_EQ((*resources)[2].etag, "");
}

TEST(MultistatusTest, RefusesAnAnswerCutShortAtAnyPoint) {
  const std::string whole = kListing;
  std::string error;
  // Every cut inside the root element leaves it open: never a shorter list taken as whole.
  for (size_t length = 0; length + 1 < whole.size(); length += 7) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(ReadMultistatus(whole.substr(0, length), error));
  }
  EXPECT_FALSE(ReadMultistatus("<html><body>Proxy error</body></html>", error));
  EXPECT_EQ(error, "not a WebDAV multistatus");
}

TEST(MultistatusTest, LoadsNoEntityNorAnythingFromTheNetwork) {
  const char* hostile = R"(<?xml version="1.0"?>
<!DOCTYPE m [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<multistatus xmlns="DAV:"><response><href>/c/&x;</href></response></multistatus>)";
  std::string error;
  const auto resources = ReadMultistatus(hostile, error);
  ASSERT_TRUE(resources) << error;
  ASSERT_EQ(resources->size(), 1u);
  EXPECT_EQ((*resources)[0].path.find("root:"), std::string::npos);
}

TEST(MultistatusTest, DecodesPathsOfUrlsAndHrefs) {
  EXPECT_EQ(DecodedPath("https://h:8443/a/b%20c.ics"), "/a/b c.ics");
  EXPECT_EQ(DecodedPath("/a/%40%zz"), "/a/@%zz");
  EXPECT_EQ(DecodedPath("https://h"), "/");
}

}  // namespace
}  // namespace qm
