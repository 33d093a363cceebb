/*
 * Stores byte strings in a ternary search tree held in one vector, linked by index with -1 for no
 * node. Adding and finding take the same walk: an unequal byte moves sideways at the same place,
 * an equal one moves on to the next byte.
 */
#include "host/terminal/key_tree.h"

namespace qm {

void KeyTree::Add(std::string_view bytes, const TerminalKey& key) {
  // An empty sequence has no last node to carry its key, and bytes[0] below needs a byte.
  if (bytes.empty()) return;
  // The first node is the root. Indices, not references: push_back may move the nodes.
  auto newNode = [&](unsigned char byte) {
    Node node;
    node.byte = byte;
    nodes_.push_back(node);
    return static_cast<int32_t>(nodes_.size() - 1);
  };
  if (nodes_.empty()) newNode(static_cast<unsigned char>(bytes[0]));
  int32_t at = 0;
  size_t place = 0;
  for (;;) {
    const auto byte = static_cast<unsigned char>(bytes[place]);
    if (byte < nodes_[at].byte) {
      // Since C++17 the right side of an assignment is evaluated first, so nodes_[at] is looked up
      // after the vector has grown.
      if (nodes_[at].lower < 0) nodes_[at].lower = newNode(byte);
      at = nodes_[at].lower;
    } else if (byte > nodes_[at].byte) {
      if (nodes_[at].higher < 0) nodes_[at].higher = newNode(byte);
      at = nodes_[at].higher;
    } else if (++place == bytes.size()) {
      nodes_[at].ends = true;
      nodes_[at].key = key;
      return;
    } else {
      if (nodes_[at].next < 0) {
        nodes_[at].next = newNode(static_cast<unsigned char>(bytes[place]));
      }
      at = nodes_[at].next;
    }
  }
}

KeyTree::Match KeyTree::Find(std::string_view input) const {
  Match match;
  int32_t at = nodes_.empty() ? -1 : 0;
  size_t place = 0;
  while (at >= 0 && place < input.size()) {
    const auto byte = static_cast<unsigned char>(input[place]);
    const Node& node = nodes_[at];
    if (byte < node.byte) {
      at = node.lower;
    } else if (byte > node.byte) {
      at = node.higher;
    } else {
      ++place;
      // The walk goes on past a match, so a longer sequence overwrites a shorter one.
      if (node.ends) {
        match.length = place;
        match.key = node.key;
      }
      at = node.next;
    }
  }
  // With only ESC [ A stored, ESC [ gives length 0 and true, ESC [ A gives 3 and false. Empty
  // input gives true unless the tree is empty.
  match.couldGrow = place == input.size() && at >= 0;
  return match;
}

}  // namespace qm
