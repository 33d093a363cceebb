// The walk goes layer by layer, each layer the states one step further than the last. A state
// is a person and what the way to them has been so far (phase): blood (up, then down; never up
// again after down), a blood relative's spouse (the way ends there), a spouse's blood relative
// (from the home person's spouse, up, then down), and any way at all, which counts the steps
// of distant relatives. Each state is taken once, at its shortest distance.
#include "family/kinship.h"

#include <algorithm>
#include <limits>

namespace qm {

namespace {

constexpr uint16_t kDeepest = std::numeric_limits<uint16_t>::max();

}  // namespace

Kinship::Kinship(const FamilyGraph& graph, size_t home)
    : graph_(graph),
      home_(home),
      seen_(graph.peopleCount(), 0),
      blood_(graph.peopleCount()),
      relativesSpouse_(graph.peopleCount()),
      spousesRelative_(graph.peopleCount()),
      origin_(graph.peopleCount(), 0),
      steps_(graph.peopleCount(), 0) {
  Walk();
}

void Kinship::Reach(size_t person, Phase phase, Degrees degrees, uint32_t origin, uint32_t distance,
                    std::vector<State>& next) {
  if (phase == kAnyPhase) {
    if (Seen(person, phase)) return;
    seen_[person] |= 1 << phase;
    steps_[person] = distance;
    next.push_back({static_cast<uint32_t>(person), phase});
    return;
  }
  std::vector<Degrees>& stored = phase == kBloodPhase             ? blood_
                                 : phase == kRelativesSpousePhase ? relativesSpouse_
                                                                  : spousesRelative_;
  if (Seen(person, phase)) {
    // Found in this layer already (the same distance): the one of fewer steps up stays.
    Degrees& before = stored[person];
    const uint32_t beforeDistance = before.up + before.down + (phase == kBloodPhase ? 0 : 1);
    if (beforeDistance == distance && degrees.up < before.up) {
      before = degrees;
      if (phase == kSpousesRelativePhase) origin_[person] = origin;
    }
    return;
  }
  seen_[person] |= 1 << phase;
  stored[person] = degrees;
  if (phase == kSpousesRelativePhase) origin_[person] = origin;
  next.push_back({static_cast<uint32_t>(person), phase});
}

void Kinship::Walk() {
  if (home_ >= graph_.peopleCount()) return;
  std::vector<State> layer, next;
  seen_[home_] = 1 << kBloodPhase | 1 << kAnyPhase;
  layer.push_back({static_cast<uint32_t>(home_), kBloodPhase});
  layer.push_back({static_cast<uint32_t>(home_), kAnyPhase});
  for (uint32_t distance = 1; !layer.empty(); ++distance) {
    next.clear();
    for (const State state : layer) {
      const size_t person = state.person;
      const Phase phase = state.phase;
      Degrees degrees;
      uint32_t origin = 0;
      if (phase == kBloodPhase) degrees = blood_[person];
      if (phase == kRelativesSpousePhase) degrees = relativesSpouse_[person];
      if (phase == kSpousesRelativePhase) {
        degrees = spousesRelative_[person];
        origin = origin_[person];
      }
      const bool deepest = degrees.up == kDeepest || degrees.down == kDeepest;
      // Where each kind of link leads from this state; kAnyPhase is reached by every link.
      auto toParent = [&](size_t parent) {
        Reach(parent, kAnyPhase, {}, 0, distance, next);
        if (deepest || degrees.down != 0) return;
        if (phase == kBloodPhase || phase == kSpousesRelativePhase) {
          Reach(parent, phase, {static_cast<uint16_t>(degrees.up + 1), 0}, origin, distance, next);
        } else if (phase == kRelativesSpousePhase && degrees.up == 0) {
          Reach(parent, kSpousesRelativePhase, {1, 0}, static_cast<uint32_t>(person), distance,
                next);
        }
      };
      auto toChild = [&](size_t child) {
        Reach(child, kAnyPhase, {}, 0, distance, next);
        if (deepest) return;
        const Degrees down = {degrees.up, static_cast<uint16_t>(degrees.down + 1)};
        if (phase == kBloodPhase || phase == kSpousesRelativePhase) {
          Reach(child, phase, down, origin, distance, next);
        } else if (phase == kRelativesSpousePhase && degrees.up == 0 && degrees.down == 0) {
          Reach(child, kSpousesRelativePhase, {0, 1}, static_cast<uint32_t>(person), distance,
                next);
        }
      };
      auto toSpouse = [&](size_t spouse) {
        Reach(spouse, kAnyPhase, {}, 0, distance, next);
        if (phase == kBloodPhase) Reach(spouse, kRelativesSpousePhase, degrees, 0, distance, next);
      };
      for (const uint32_t family : graph_.familiesAsChild(person)) {
        for (const int32_t parent : {graph_.husband(family), graph_.wife(family)}) {
          if (parent >= 0) toParent(static_cast<size_t>(parent));
        }
      }
      for (const uint32_t family : graph_.familiesAsSpouse(person)) {
        const int32_t spouse = graph_.OtherSpouse(family, person);
        if (spouse >= 0 && static_cast<size_t>(spouse) != person) {
          toSpouse(static_cast<size_t>(spouse));
        }
        for (const int32_t child : graph_.children(family)) toChild(static_cast<size_t>(child));
      }
    }
    layer.swap(next);
  }
}

bool Kinship::FullSiblings(size_t first, size_t second) const {
  for (const uint32_t family : graph_.familiesAsChild(first)) {
    const auto of = graph_.familiesAsChild(second);
    if (std::find(of.begin(), of.end(), family) != of.end()) return true;
  }
  return false;
}

int Kinship::BloodDegree(size_t person) const {
  if (person >= seen_.size() || !Seen(person, kBloodPhase)) return -1;
  return blood_[person].up + blood_[person].down;
}

int Kinship::RelativesSpouseDegree(size_t person) const {
  if (person >= seen_.size() || !Seen(person, kRelativesSpousePhase)) return -1;
  return relativesSpouse_[person].up + relativesSpouse_[person].down;
}

Relation Kinship::RelationOf(size_t person) const {
  Relation relation;
  if (person >= seen_.size()) return relation;
  if (person == home_) {
    relation.kind = RelationKind::kSelf;
    return relation;
  }
  // The named ways, shortest first, in the order of preference where equally short.
  uint32_t best = std::numeric_limits<uint32_t>::max();
  auto consider = [&](Phase phase, const Degrees& degrees, uint32_t extra) {
    if (!Seen(person, phase)) return;
    const uint32_t distance = degrees.up + degrees.down + extra;
    if (distance >= best) return;
    best = distance;
    relation = {};
    relation.up = degrees.up;
    relation.down = degrees.down;
    relation.steps = distance;
    if (phase == kBloodPhase) {
      relation.kind = RelationKind::kBlood;
      relation.half = degrees.up == 1 && degrees.down == 1 && !FullSiblings(home_, person);
    } else if (phase == kRelativesSpousePhase) {
      relation.kind = degrees.up == 0 && degrees.down == 0 ? RelationKind::kSpouse
                                                           : RelationKind::kRelativesSpouse;
    } else {
      relation.kind = RelationKind::kSpousesRelative;
      relation.via = graph_.sex(origin_[person]);
      relation.half =
          degrees.up == 1 && degrees.down == 1 && !FullSiblings(origin_[person], person);
    }
  };
  consider(kBloodPhase, blood_[person], 0);
  consider(kRelativesSpousePhase, relativesSpouse_[person], 1);
  consider(kSpousesRelativePhase, spousesRelative_[person], 1);
  if (relation.kind == RelationKind::kNone && Seen(person, kAnyPhase)) {
    relation.kind = RelationKind::kDistant;
    relation.steps = steps_[person];
  }
  return relation;
}

}  // namespace qm
