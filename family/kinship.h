// Who each person of a tree is to one person, the home person: found in one breadth-first walk
// from them over the family links (family_graph.h), each link (to a parent, a child, a spouse)
// one step.
//
// Blood relatives are counted as the civil law counts degrees: up from the home person to the
// nearest common ancestor, then down to the relative (a parent is up 1; a sibling up 1, down 1;
// a first cousin up 2, down 2), the degree the sum. By one marriage: the home person's spouse,
// a spouse's blood relatives, and the spouses of blood relatives. Anyone else the links reach
// is a distant relative, with the number of steps between.
//
// Each person's relationship is the shortest named one (blood, a spouse's, a relative's
// spouse); where two are equally short, blood before marriage, a relative's spouse before a
// spouse's relative, and of two blood relationships of one degree (a double cousin, a cousin
// who is also a nephew's child) the one of the nearer common ancestor, fewer steps up. A
// distant relative only where no named relationship holds.
#pragma once

#include <cstdint>
#include <vector>

#include "family/family_graph.h"

namespace qm {

enum class RelationKind : uint8_t {
  kNone,             // no link reaches them
  kSelf,             // the home person
  kBlood,            // up, down: a blood relative
  kSpouse,           // the home person's spouse
  kRelativesSpouse,  // up, down: the blood relative (up 1, down 1: a sibling) they married
  kSpousesRelative,  // up, down: from the home person's spouse, who is of sex via
  kDistant,          // steps away by any links
};

struct Relation {
  RelationKind kind = RelationKind::kNone;
  uint16_t up = 0;
  uint16_t down = 0;
  bool half = false;  // up 1, down 1, blood or a spouse's: of one parent only
  Sex via = Sex::kUnknown;
  uint32_t steps = 0;  // the links walked: up + down, and one for a marriage
  bool operator==(const Relation&) const = default;
};

class Kinship {
 public:
  // The graph must outlive the kinship.
  Kinship(const FamilyGraph& graph, size_t home);

  size_t home() const { return home_; }
  Relation RelationOf(size_t person) const;
  // The civil-law degree of a blood relative (0 for the home person), -1 for none.
  int BloodDegree(size_t person) const;
  // The degree of the nearest blood relative whose spouse the person is, -1 for none.
  int RelativesSpouseDegree(size_t person) const;

 private:
  enum Phase : uint8_t { kBloodPhase, kRelativesSpousePhase, kSpousesRelativePhase, kAnyPhase };
  struct Degrees {
    uint16_t up = 0, down = 0;
  };
  struct State {
    uint32_t person;
    Phase phase;
  };

  void Walk();
  // The state (person, phase) reached at distance with degrees and origin: marked when new; an
  // equally short way of fewer steps up replaces one found in the same layer.
  void Reach(size_t person, Phase phase, Degrees degrees, uint32_t origin, uint32_t distance,
             std::vector<State>& next);
  bool Seen(size_t person, Phase phase) const { return (seen_[person] >> phase & 1) != 0; }
  // Whether two people are children of one family.
  bool FullSiblings(size_t first, size_t second) const;

  const FamilyGraph& graph_;
  size_t home_;
  std::vector<uint8_t> seen_;  // a bit for each phase
  std::vector<Degrees> blood_, relativesSpouse_, spousesRelative_;
  std::vector<uint32_t> origin_;  // the spouse a spouse's relative is reached from
  std::vector<uint32_t> steps_;   // by any links
};

}  // namespace qm
