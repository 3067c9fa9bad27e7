/*
 * Answers questions about skins from parallel lists that share one index. The look-ups go through
 * entry, which checks the list being read, while hasSkin checks the other lists against an index
 * that head already covers. Neither changes the catalogue.
 */
#include "profile/SkinCollector.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(SkinCollector) {
  t.field("skinPrice", &SkinCollector::skinPrice)
      .field("head", &SkinCollector::head)
      .field("body", &SkinCollector::body)
      .field("hand", &SkinCollector::hand)
      .field("leg", &SkinCollector::leg)
      .field("skinName", &SkinCollector::skinName)
      .field("hpBonus", &SkinCollector::hpBonus);
}

namespace {

// Returns a copy of element k, or a logged default value, so a caller never indexes past a short
// list.
template <class T>
T entry(const std::vector<T>& list, int k, const char* listName) {
  if (k < 0 || k >= static_cast<int>(list.size())) {
    logLine(std::string("SkinCollector: ") + listName + " has no entry " + std::to_string(k));
    return T{};
  }
  return list[static_cast<size_t>(k)];
}

// Tests only the upper bound; hasSkin has turned negative indices away before calling it.
template <class T>
bool reaches(const std::vector<T>& list, int k, const char* listName, int skin) {
  if (k < static_cast<int>(list.size())) return true;
  logLine(std::string("SkinCollector: skin ") + std::to_string(skin) + " has no " + listName);
  return false;
}

}  // namespace

bool SkinCollector::hasSkin(int k) const {
  // An index outside head is refused without a log line, as it is no skin at all.
  if (k < 0 || k >= count()) return false;
  bool ok = reaches(skinPrice, k, "skinPrice", k);
  // reaches is called before && so that every short list is logged, not only the first. With five
  // heads but four entries in body and leg, index 4 logs both and answers false.
  ok = reaches(body, k, "body", k) && ok;
  ok = reaches(hand, k, "hand", k) && ok;
  ok = reaches(leg, k, "leg", k) && ok;
  ok = reaches(skinName, k, "skinName", k) && ok;
  ok = reaches(hpBonus, k, "hpBonus", k) && ok;
  return ok;
}

int SkinCollector::priceOf(int k) const { return entry(skinPrice, k, "skinPrice"); }
int SkinCollector::hpBonusOf(int k) const { return entry(hpBonus, k, "hpBonus"); }
std::string SkinCollector::headOf(int k) const { return entry(head, k, "head"); }
std::string SkinCollector::bodyOf(int k) const { return entry(body, k, "body"); }
std::string SkinCollector::handOf(int k) const { return entry(hand, k, "hand"); }
std::string SkinCollector::legOf(int k) const { return entry(leg, k, "leg"); }
std::string SkinCollector::nameOf(int k) const { return entry(skinName, k, "skinName"); }

}  // namespace rb
