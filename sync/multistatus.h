// The WebDAV multistatus answer (RFC 4918, 207) to the PROPFIND that lists a collection, read
// with libxml2:
//
//   <d:multistatus xmlns:d="DAV:">
//     <d:response>
//       <d:href>/anna/family/birthday-12-….ics</d:href>      one response per resource
//       <d:propstat>
//         <d:prop><d:getetag>"…"</d:getetag><d:resourcetype/></d:prop>
//         <d:status>HTTP/1.1 200 OK</d:status>              a propstat per status; only the
//       </d:propstat>                                       200 one's properties are taken
//     </d:response>
//   </d:multistatus>
//
// resourcetype holds <d:collection/>, and <c:calendar/> (urn:ietf:params:xml:ns:caldav) or
// <a:addressbook/> (urn:ietf:params:xml:ns:carddav) for those collections. No DTD or entity
// is loaded, nothing is fetched from the network.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class ResourceKind { kOther, kCollection, kCalendar, kAddressBook };

struct DavResource {
  std::string path;  // the href's path, percent-decoded, without scheme and host
  std::string etag;  // "" when the answer gave none
  ResourceKind kind = ResourceKind::kOther;
  std::string displayName;
};

// The resources of a multistatus body; nullopt when it is not one (cut short, not XML, another
// root), with why in `error`.
std::optional<std::vector<DavResource>> ReadMultistatus(std::string_view body, std::string& error);

// The path of an href or URL, percent-decoded: "/a/b c.ics" for "https://h/a/b%20c.ics".
std::string DecodedPath(std::string_view href);

}  // namespace qm
