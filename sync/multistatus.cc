// The multistatus body walked as a tree: a listing of 10,000 events is a few megabytes, which
// libxml2 reads in a fraction of a second.
#include "sync/multistatus.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

namespace qm {

namespace {

constexpr const char* kDav = "DAV:";
constexpr const char* kCalDav = "urn:ietf:params:xml:ns:caldav";
constexpr const char* kCardDav = "urn:ietf:params:xml:ns:carddav";

bool Is(const xmlNode* node, const char* space, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(node->ns->href), space) == 0 &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string TextOf(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "HTTP/1.1 200 OK" is 200.
bool IsOkStatus(const std::string& status) {
  const size_t space = status.find(' ');
  return space != std::string::npos && status.compare(space + 1, 3, "200") == 0;
}

void ReadProperties(const xmlNode* prop, DavResource& resource) {
  for (const xmlNode* property = prop->children; property != nullptr; property = property->next) {
    if (Is(property, kDav, "getetag")) {
      resource.etag = TextOf(property);
    } else if (Is(property, kDav, "displayname")) {
      resource.displayName = TextOf(property);
    } else if (Is(property, kDav, "resourcetype")) {
      for (const xmlNode* type = property->children; type != nullptr; type = type->next) {
        if (Is(type, kCalDav, "calendar")) {
          resource.kind = ResourceKind::kCalendar;
        } else if (Is(type, kCardDav, "addressbook")) {
          resource.kind = ResourceKind::kAddressBook;
        } else if (Is(type, kDav, "collection") && resource.kind == ResourceKind::kOther) {
          resource.kind = ResourceKind::kCollection;
        }
      }
    }
  }
}

}  // namespace

std::string DecodedPath(std::string_view href) {
  const size_t scheme = href.find("://");
  if (scheme != std::string_view::npos) {
    const size_t path = href.find('/', scheme + 3);
    href = path == std::string_view::npos ? std::string_view("/") : href.substr(path);
  }
  std::string decoded;
  decoded.reserve(href.size());
  for (size_t i = 0; i < href.size(); ++i) {
    if (href[i] == '%' && i + 2 < href.size() && HexValue(href[i + 1]) >= 0 &&
        HexValue(href[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(href[i + 1]) * 16 + HexValue(href[i + 2]));
      i += 2;
    } else {
      decoded += href[i];
    }
  }
  return decoded;
}

std::optional<std::vector<DavResource>> ReadMultistatus(std::string_view body, std::string& error) {
  xmlDoc* document =
      xmlReadMemory(body.data(), static_cast<int>(body.size()), "multistatus.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (document == nullptr) {
    const xmlError* last = xmlGetLastError();
    error = last != nullptr && last->message != nullptr ? last->message : "not XML";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return std::nullopt;
  }
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> owner(document, xmlFreeDoc);
  const xmlNode* root = xmlDocGetRootElement(document);
  if (root == nullptr || !Is(root, kDav, "multistatus")) {
    error = "not a WebDAV multistatus";
    return std::nullopt;
  }
  std::vector<DavResource> resources;
  for (const xmlNode* response = root->children; response != nullptr; response = response->next) {
    if (!Is(response, kDav, "response")) continue;
    DavResource resource;
    bool hasHref = false;
    for (const xmlNode* part = response->children; part != nullptr; part = part->next) {
      if (Is(part, kDav, "href")) {
        resource.path = DecodedPath(TextOf(part));
        hasHref = true;
      } else if (Is(part, kDav, "propstat")) {
        const xmlNode* prop = nullptr;
        std::string status;
        for (const xmlNode* item = part->children; item != nullptr; item = item->next) {
          if (Is(item, kDav, "prop")) prop = item;
          if (Is(item, kDav, "status")) status = TextOf(item);
        }
        if (prop != nullptr && IsOkStatus(status)) ReadProperties(prop, resource);
      }
    }
    if (hasHref) resources.push_back(std::move(resource));
  }
  return resources;
}

}  // namespace qm
