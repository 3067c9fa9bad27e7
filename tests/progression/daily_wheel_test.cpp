// Day-stamped rewards (the daily package, the ten-slot calendar, free and priced chest offers)
// and the prize wheel (the draw, the sector angles, the spin's timing, blocker and free spin).
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Random.h"
#include "progression/ChestAnimOpen.h"
#include "progression/Spin.h"
#include "progression/dailyRewardOnButton.h"
#include "progression/fixtures/ProgressionScene.h"
#include "progression/weeklyReward.h"

namespace rb::test {
namespace {

// Without the daily part this is a plain template for the calendar to copy. The position away from
// the origin makes the later check for (0, 0, 0) prove that the panel was moved.
json package(const std::string& name, bool withDaily) {
  json c = {{{"type", "GetResources"}}};
  if (withDaily) c.push_back({{"type", "dailyReward"}});
  return {{"name", name}, {"position", {30, 30}}, {"components", c}};
}
json chestTemplate() { return {{"name", "Chest"}, {"position", {80, 80}}, {"components", {{{"type", "ChestAnimOpen"}}}}}; }

class DailyRewards : public ProgressionTest {
protected:
  // Copies of chests and packages made since the scene loaded.
  int copies(const std::string& name) {
    // Counts by the copy's name, so the template is left out, as are copies already waiting to be
    // destroyed.
    int n = 0;
    engine_.forEachLiveObject([&](GameObject* o) { n += o->name == name + "(Clone)" && !o->destroyPending(); });
    return n;
  }
  // Loads the calendar parked at y 500, with d1 to d10 spaced two units apart from x -7 to 11.
  // Each slot has its own position, so comparing the selector's position with a slot's identifies
  // which one is marked.
  void loadCalendar() {
    json cal = {{"name", "WeekReward"},
                {"position", {0, 500}},
                {"components",
                 {{{"type", "weeklyReward"}, {"dailyReward", {{"ref", "Package"}}}, {"ChestOpen", {{"ref", "Chest"}}}}}},
                {"children", {control("b_getRewards", {0, -3}), {{"name", "daySelecter"}}}}};
    for (int k = 1; k <= 10; ++k)
      cal["children"].push_back(control("d" + std::to_string(k), {-9.0f + 2 * k, 2}, "Untagged"));
    load({cal, package("Package", false), chestTemplate()});
    frames(1);
  }
};

TEST_F(DailyRewards, ThePackageIsPaidOncePerDayOfTheMonth) {
  struct Visit {
    int month, day;
    bool paid;
  };
  // A new day pays; the same day again does not; the same day number a month later pays nothing.
  const Visit visits[] = {{3, 1, true}, {3, 1, false}, {3, 2, true}, {4, 2, false}, {4, 3, true}};
  for (const Visit& v : visits) {
    SCOPED_TRACE(std::to_string(v.month) + "/" + std::to_string(v.day));
    setDay(2026, v.month, v.day);
    // Taken before the load, because the package pays during the load or the first frame. The
    // profile lasts across the loads, so the day stamped by one visit decides the next: after 3/2
    // the stamp is 2, and 4/2 finds the same number.
    const std::map<std::string, int> before = balances();
    load({package("DailyReward", true)});
    frames(1);
    EXPECT_EQ(find("DailyReward") != nullptr, v.paid) << "the panel stays only when it paid";
    if (v.paid) {
      EXPECT_EQ(find("DailyReward")->position(), Vec3(0, 0, 0));
      expectPaidOnce(*on<GetResources>("DailyReward"), before);
    } else {
      expectUnchanged(before);
    }
    EXPECT_EQ(pref("dailyRew5"), v.day);
  }
}

TEST_F(DailyRewards, APanelWithoutItsRewardComponentKeepsTheDayOpen) {
  // The panel has the daily component but no GetResources, so there is nothing that could pay.
  load({{{"name", "DailyReward"}, {"components", {{{"type", "dailyReward"}}}}}});
  frames(1);
  EXPECT_EQ(pref("dailyRew5"), 0) << "not stamped: offered again on the next visit";
  EXPECT_EQ(logged("today's package is not paid").size(), 1u);
  EXPECT_FLOAT_EQ(find("DailyReward")->position().y, 999) << "with nothing paid it does not stand over the menu";
}

TEST_F(DailyRewards, TheCalendarRunsOneToTenAndBackWithChestsOnFiveAndTen) {
  for (int visit = 1; visit <= 12; ++visit) {
    // Visits 1 to 10 map to slots 1 to 10, visit 11 gives 10 % 10 + 1 = 1 and visit 12 gives 2, so
    // the last two prove the wrap.
    const int slot = (visit - 1) % 10 + 1;
    SCOPED_TRACE(slot);
    setDay(2026, 5, visit);
    loadCalendar();
    ASSERT_NE(find("WeekReward"), nullptr);
    EXPECT_EQ(find("WeekReward")->position(), Vec3(0, 0, 0));
    EXPECT_EQ(pref("dayNum2"), slot);
    EXPECT_EQ(pref("weekDay4"), visit);
    for (int k = 1; k <= 10; ++k) {
      // Slots before today's are yellow, today's is green and later ones are white. On visit 11
      // the slot is 1 again, so the yellow of the finished round must be gone.
      const Color expect = k < slot ? Color(1, 1, 0, 1) : k == slot ? Color::green() : Color::white();
      EXPECT_EQ(tintOf("d" + std::to_string(k)), expect) << "d" << k;
    }
    EXPECT_EQ(find("daySelecter")->position(), find("d" + std::to_string(slot))->position());
    const std::map<std::string, int> before = balances();
    tap("b_getRewards");
    EXPECT_EQ(find("WeekReward"), nullptr) << "closed once collected";
    if (slot == 5 || slot == 10) {
      ASSERT_EQ(copies("Chest"), 1);
      // The chest type is minus (100 + slot), so the two chest days are told apart: -105 on slot 5
      // and -110 on slot 10.
      EXPECT_EQ(find("Chest(Clone)")->getComponent<ChestAnimOpen>()->chestType, slot == 5 ? -105 : -110);
      EXPECT_EQ(find("Chest(Clone)")->position(), find("Main Camera")->position());
      expectUnchanged(before);  // a weapon chest, and it has not opened yet
    } else {
      EXPECT_EQ(copies("Chest"), 0);
      ASSERT_EQ(copies("Package"), 1);
      expectPaidOnce(*on<GetResources>("Package(Clone)"), before);
    }
    // A second visit the same day shows no calendar and pays nothing.
    loadCalendar();
    EXPECT_EQ(find("WeekReward"), nullptr);
    EXPECT_EQ(pref("dayNum2"), slot);
  }
}

class ChestOffers : public DailyRewards {
protected:
  // A price of 0 makes the offer free and limited by the day stored under prefsName; a higher
  // price is paid in gems. The type and amount are handed on to the chest copy.
  void loadOffer(int price, int type = -2, int amount = 0) {
    json offer = control("b_shopItem", {0, 0});
    offer["components"].push_back({{"type", "dailyRewardOnButton"},
                                   {"prefsName", "freeChest"},
                                   {"ChestOpen", {{"ref", "Chest"}}},
                                   {"chestType", type},
                                   {"chestAmount", amount},
                                   {"priceGems", price}});
    offer["children"] = {text("t_priceWeap")};
    load({offer, chestTemplate(), {{"name", "Menu"}, {"components", {{{"type", "Menu"}}}}}});
    frames(1);
  }
  // Sends the press message straight to the control, without a tap, then runs a frame so that
  // copies and removals are settled before the checks.
  void press() { find("b_shopItem")->sendMessage("ButtonPress"); frames(1); }
};

TEST_F(ChestOffers, TheFreeChestOpensOnceADay) {
  setDay(2026, 6, 14);
  // Type -1 and amount 9 differ from the defaults of this helper, so finding them on the copy
  // shows they were passed through.
  loadOffer(0, -1, 9);
  press();
  EXPECT_EQ(copies("Chest"), 1);
  EXPECT_EQ(find("Chest(Clone)")->getComponent<ChestAnimOpen>()->chestType, -1);
  EXPECT_EQ(find("Chest(Clone)")->getComponent<ChestAnimOpen>()->chestAmount, 9);
  EXPECT_EQ(pref("freeChest"), 14);
  EXPECT_EQ(find("b_shopItem"), nullptr) << "a claimed free control goes";
  loadOffer(0);
  EXPECT_EQ(find("b_shopItem"), nullptr) << "and stays gone the same day";
  setDay(2026, 6, 15);
  loadOffer(0);
  EXPECT_NE(find("b_shopItem"), nullptr);
}

// Two presses take the gems from 100 to 55 to 10. The third finds 10 against a price of 45 and
// must leave gems, copies and the control as they were.
TEST_F(ChestOffers, ThePricedChestRepeatsWhileTheGemsLast) {
  setPref("gem", 100);
  loadOffer(45);
  EXPECT_EQ(textOf("t_priceWeap"), "45");
  press();
  press();
  EXPECT_EQ(pref("gem"), 10);
  EXPECT_EQ(copies("Chest"), 2);
  press();
  EXPECT_EQ(pref("gem"), 10) << "short of the price: nothing happens";
  EXPECT_EQ(copies("Chest"), 2);
  EXPECT_NE(find("b_shopItem"), nullptr);
}

TEST_F(ChestOffers, NoChestTemplateTakesNoGems) {
  setPref("gem", 100);
  loadOffer(45);
  // Cleared after the load, so the press itself meets the missing template. The 100 gems cover the
  // price, which rules out a shortage as the reason nothing is taken.
  on<dailyRewardOnButton>("b_shopItem")->ChestOpen = nullptr;
  press();
  EXPECT_EQ(pref("gem"), 100);
  EXPECT_FALSE(logged("nothing recorded or paid").empty());
}

// The weights add up to 192, so 192000 draws give 1000 expected hits per unit of weight: 1000 for
// the scroll, 28000 or 27000 for the others. The tolerance is five times the square root of the
// mean, about 158 for the scroll and 837 for a weight of 28. The fixed seed keeps the result
// repeatable.
TEST(WheelDraw, PrizeFrequenciesFollowTheTable) {
  Random random(2024);
  constexpr int kSpins = 192000;
  std::array<int, 8> count{};
  for (int i = 0; i < kSpins; ++i) ++count[Spin::drawPrize(random)];
  const int expected[8] = {1, 28, 28, 27, 27, 27, 27, 27};  // in 192
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(Spin::kPrizes[r].name);
    const double mean = kSpins * expected[r] / 192.0;
    EXPECT_NEAR(count[r], mean, 5 * std::sqrt(mean)) << "scroll about 1 in 192";
  }
}

// Sectors are half open: angleMin can be drawn and angleMax cannot. Besides staying out of the
// other sectors, the 2000 draws per prize must reach both the first and the last whole degree.
TEST(WheelDraw, EveryAngleLiesInsideItsPrizeSector) {
  Random random(99);
  for (int r = 0; r < 8; ++r) {
    const Spin::Prize& p = Spin::kPrizes[r];
    // Start values outside the circle, so the first draw replaces both.
    int lo = 360, hi = -1;
    for (int i = 0; i < 2000; ++i) {
      const int a = Spin::drawAngle(r, random);
      lo = std::min(lo, a);
      hi = std::max(hi, a);
      for (int other = 0; other < 8; ++other)
        if (other != r) {
          ASSERT_FALSE(a >= Spin::kPrizes[other].angleMin && a < Spin::kPrizes[other].angleMax);
        }
      // No prize may stop within the band around zero, from 355 up to but not including 5 degrees.
      ASSERT_FALSE(a >= 355 || a < 5) << a;
    }
    EXPECT_EQ(lo, p.angleMin) << p.name;
    EXPECT_EQ(hi, p.angleMax - 1) << p.name;
  }
}

class Wheel : public ProgressionTest {
protected:
  void loadWheel() {
    json wheel = {{"name", "400.Ruletka"},
                  {"components", {{{"type", "Spin"}, {"EffectSpin", {{"ref", "Burst"}}}}}},
                  {"children",
                   {{{"name", "spinCircle"}, {"components", {{{"type", "AudioSource"}, {"clip", "click"}}}}},
                    {{"name", "spinCostPlane"}, {"position", {0, -2.2}}},
                    {{"name", "blockBottons"}, {"position", {0, 999, -3}}},
                    {{"name", "redMarkerSpin"}}}}};
    load({wheel, {{"name", "Burst"}, {"position", {60, 60}}}, {{"name", "Menu"}, {"components", {{{"type", "Menu"}}}}}});
    frames(1);
  }
  // Turns every kind of prize into 50 points: 4000 gold, one scroll or 50 of a resource. One prize
  // adds exactly 50 whichever is drawn, so the test need not know which it was. This relies on the
  // balances starting at zero.
  int total() {
    int sum = pref("gold") / 4000 * 50 + pref("scrollUpgrade") * 50;
    for (const char* k : {"wood", "iron", "lava", "rock", "diamond", "powder"}) sum += pref(k);
    return sum;
  }
};

TEST_F(Wheel, ASpinPaysOnceAfterTwoAndAHalfSecondsThenCoolsDown) {
  profile::setText("spine", "991231235959");  // unreadable: no free spin
  loadWheel();
  Spin* spin = on<Spin>("400.Ruletka");
  // The price plate's resting place, kept because the spin moves it 999 aside and must bring it
  // back.
  const float plateX = find("spinCostPlane")->position().x;
  spin->DoSpin();
  EXPECT_FLOAT_EQ(find("blockBottons")->localPosition().y, 0) << "taps blocked";
  EXPECT_FLOAT_EQ(find("spinCostPlane")->position().x, plateX + 999);
  frames(140, 1.0f / 60);  // 2.33 s: still turning
  EXPECT_EQ(total(), 0);
  EXPECT_LT(spin->timer, 0);
  // Makes 152 frames in all, or 2.53 s, so the prize has to be paid between this point and the
  // 140th frame.
  frames(12, 1.0f / 60);  // past 2.5 s
  EXPECT_EQ(total(), 50) << "exactly one prize";
  EXPECT_NE(find("Burst(Clone)"), nullptr);
  EXPECT_FLOAT_EQ(find("Burst(Clone)")->localScale().x, 2.5f);
  const int prize = spin->lastPrize();
  const float angle = find("spinCircle")->localEulerAngles().z;
  // Brings a negative angle into 0 to 360 to match the sector table, so -30 becomes 330. The small
  // slack on the lower bound below allows for float rounding when the wheel stops on the first
  // degree of a sector.
  const float a = angle < 0 ? angle + 360 : angle;
  EXPECT_GE(a, Spin::kPrizes[prize].angleMin - 0.01f);
  EXPECT_LT(a, Spin::kPrizes[prize].angleMax);
  EXPECT_FLOAT_EQ(find("blockBottons")->localPosition().y, 0) << "still blocked in the cool-down";
  // About 5.2 s since the spin began, which is past the cool-down: taps are free again and the
  // total must not have grown.
  frames(160, 1.0f / 60);
  EXPECT_EQ(total(), 50) << "paid once";
  EXPECT_FLOAT_EQ(find("blockBottons")->localPosition().y, 999);
  EXPECT_FLOAT_EQ(find("spinCostPlane")->position().x, plateX);
}

TEST_F(Wheel, TheFreeSpinFollowsTheStoredDate) {
  struct Case {
    const char* stored;  // "" for none
    bool offered;
  };
  // The clock is 2026-03-01 12:00:00.
  const Case cases[] = {{"", true}, {"26030112000000", true}, {"26022812000000", true}, {"26030212000000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    setDay(2026, 3, 1);
    profile::setText("spine", c.stored);
    loadWheel();
    // On a free spin the price plate is moved far aside to x 9999; otherwise it stays at 0.
    EXPECT_FLOAT_EQ(find("spinCostPlane")->position().x, c.offered ? 9999 : 0);
    EXPECT_EQ(find("redMarkerSpin"), nullptr);
    // Also holds for the row that began with no stored time, so loading the wheel must write one.
    EXPECT_FALSE(profile::getText("spine").empty());
  }
  EXPECT_EQ(profile::getText("spine"), "26030212000000") << "a stored time is never rewritten";
}

// Runs the prize step 400 times without the turning and compares each balance with the number of
// draws of its kind, so a prize paid twice or to the wrong key shows up.
TEST_F(Wheel, ManySpinsPayEveryPrizeKind) {
  loadWheel();
  Spin* spin = on<Spin>("400.Ruletka");
  std::array<int, 8> seen{};
  for (int i = 0; i < 400; ++i) {
    spin->SelectPrize();
    ++seen[spin->lastPrize()];
  }
  EXPECT_EQ(pref("gold"), seen[7] * 4000);
  EXPECT_EQ(pref("wood"), seen[1] * 50);
  EXPECT_EQ(pref("powder"), seen[6] * 50);
  EXPECT_EQ(pref("scrollUpgrade"), seen[0]);
  // Starts at 1 because the scroll is expected only about twice in 400 draws and may not come at
  // all. The others average about 56, which leaves a wide margin above 20.
  for (int r = 1; r < 8; ++r) EXPECT_GT(seen[r], 20) << r;
}

}  // namespace
}  // namespace rb::test
