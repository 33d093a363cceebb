// The search structure of the input decoder: every key sequence it knows in one ternary search
// tree (each node a byte, with the nodes for other bytes at the same place to either side and
// the node for the next byte below), so one walk over the input finds the longest sequence
// that begins it, and says whether the input could still grow into a longer one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/key_table.h"

namespace qm {

class KeyTree {
 public:
  // A later sequence equal to an earlier one replaces its key.
  void Add(std::string_view bytes, const TerminalKey& key);

  struct Match {
    size_t length = 0;  // of the longest sequence that begins the input; 0 for none
    TerminalKey key;
    bool couldGrow = false;  // the input is all the beginning of a longer sequence
  };
  Match Find(std::string_view input) const;

 private:
  struct Node {
    unsigned char byte = 0;
    int32_t lower = -1;   // a node for a smaller byte at this place
    int32_t higher = -1;  // a node for a greater byte at this place
    int32_t next = -1;    // the node for the byte after this one
    bool ends = false;    // a sequence ends here
    TerminalKey key;
  };

  std::vector<Node> nodes_;
};

}  // namespace qm
