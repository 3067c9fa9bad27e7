/*
 * Keeps the weapon inventory as ";"-joined text and moves it between memory and the profile.
 * Splitting and joining are the base for the list and record helpers; issueItem numbers and stores
 * an item, and addPlainItem builds on it to equip the first one.
 */
#include "profile/ItemList.h"

#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb::profile {

std::vector<std::string> splitFields(const std::string& text) {
  // Starts with one empty part, so the result is never empty and callers may read element 0
  // unchecked.
  std::vector<std::string> parts(1);
  for (char ch : text) {
    if (ch == ';') parts.emplace_back();
    else parts.back() += ch;
  }
  return parts;
}

std::string joinFields(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ';';
    out += parts[i];
  }
  return out;
}

std::string appendItem(const std::string& items, int number) {
  const std::string n = std::to_string(number);
  return items.empty() ? n : items + ";" + n;
}

std::string removeItem(const std::string& items, const std::string& number) {
  std::vector<std::string> kept;
  // Whole parts are compared, so removing "1" from "1;12;3" leaves "12;3" and does not touch 12.
  for (const std::string& part : splitFields(items))
    if (part != number) kept.push_back(part);
  return joinFields(kept);
}

std::string plainRecord(int catalogueIndex) {
  // The text starts with an empty field that the index fills: 7 gives "7;0;0;0;0;0;0;0;0", nine
  // fields.
  std::vector<std::string> fields = splitFields(";0;0;0;0;0;0;0;0");
  fields[0] = std::to_string(catalogueIndex);
  return joinFields(fields);
}

std::optional<int> recordIndex(const std::string& record) { return parseInt(splitFields(record)[0]); }

bool isCrafted(const std::string& record) {
  const std::vector<std::string> fields = splitFields(record);
  return fields.size() > 1 && fields[1] == "crafted";
}

int issueItem(Inventory& inv, const std::string& record, bool* saved) {
  inv.lastItem += 1;
  inv.items = appendItem(inv.items, inv.lastItem);
  // The record goes first, so a stop between the writes leaves an unlisted record rather than a
  // listed number without one. inv has already moved on even if a write fails.
  bool ok = setText(key::itemRecord(inv.lastItem), record);
  ok = setText(key::items, inv.items) && ok;
  ok = setInt(key::lastItem, inv.lastItem) && ok;
  if (saved) *saved = ok;
  return inv.lastItem;
}

int addPlainItem(Inventory& inv, int catalogueIndex, bool* saved) {
  bool ok = true;
  const int number = issueItem(inv, plainRecord(catalogueIndex), &ok);
  if (getText(key::weapon).empty()) ok = setText(key::weapon, std::to_string(number)) && ok;
  if (saved) *saved = ok;
  return number;
}

std::optional<std::string> equippedRecord() {
  const std::string number = getText(key::weapon);
  // hasKey tells a missing record from one stored as empty text.
  if (number.empty() || !hasKey(number)) return std::nullopt;
  return getText(number);
}

}  // namespace rb::profile
