#pragma once
// The weapon inventory as the profile keeps it: "items" lists owned item numbers joined by ";"
// in order of acquisition, "lastItem" is the highest number ever issued (numbers are never
// reused), and each item's nine-field record "index;origin;level;damage;crit;stun;disarm;drag;mass"
// lives under its number. Menus, chests and the first start share these steps.
#include <optional>
#include <string>
#include <vector>

namespace rb::profile {

// The ";"-separated parts of a text, empty parts kept ("" gives one empty part).
std::vector<std::string> splitFields(const std::string& text);
std::string joinFields(const std::vector<std::string>& parts);

// The item list with number added at the end ("" becomes just the number).
std::string appendItem(const std::string& items, int number);
// The item list without any part equal to number; the other parts keep their order.
std::string removeItem(const std::string& items, const std::string& number);

// A plain (shop, chest, reward, first start) record: the index followed by ";0;0;0;0;0;0;0;0".
std::string plainRecord(int catalogueIndex);
// Field 0 of a record as a catalogue index, or nothing when it is not a whole number.
std::optional<int> recordIndex(const std::string& record);
// Field 1 is the crafted origin marker.
bool isCrafted(const std::string& record);

// The working copies of an inventory: the item list and the item counter.
struct Inventory {
  std::string items;
  int lastItem = 0;
};

// Issues number lastItem + 1 for record: writes the record under it, then "items", then
// "lastItem", and updates inv. Answers the new number; *saved (when given) tells whether every
// write reached the profile file.
int issueItem(Inventory& inv, const std::string& record, bool* saved = nullptr);

// Issues a plain item of that catalogue index; when "weapon" is empty the new item is equipped
// (written to "weapon"). Answers the new number.
int addPlainItem(Inventory& inv, int catalogueIndex, bool* saved = nullptr);

// The equipped item's record: "weapon" names an item number, its record lives under it.
// Nothing when "weapon" is empty or names no record.
std::optional<std::string> equippedRecord();

}  // namespace rb::profile
