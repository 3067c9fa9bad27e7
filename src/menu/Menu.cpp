/*
 * Runs the main menu: taps on buttons, page changes, currency labels, the inventory grid and the
 * launch of a fight. awake() prepares the profile on a first start, start() copies it into fields
 * and labels, and update() turns a tap into HitButton() for a button or SelectItem() for a tile.
 * HitButton() looks the button's name up in a table, while canvas widgets come in through handlers
 * registered by name. items, lastItem and weapon mirror the profile, so a change has to reach both
 * before UpdateItemsView() rebuilds the tiles.
 */
#include "menu/Menu.h"

#include <SDL.h>

#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "menu/MenuUi.h"
#include "menu/SceneNames.h"
#include "presentation/ButtonClickEffect.h"
#include "profile/FirstStart.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponCollector.h"
#include "services/ads/RewardedVideoAdCaller.h"
#include "services/analytics/Analytics.h"

namespace rb {
namespace {

namespace key = profile::key;
using menu::need;

// Sub-section y of the containers, by tab.
const std::unordered_map<std::string_view, float> kItemTabY = {
    {"b_weapons", 0}, {"b_character", 100}, {"b_craft", 200}, {"b_skin", 300}};
// Each value is a local y for the box "ShopMenu". The 200 of b_resources is written out again in
// openShopResources() and shopResouces(), so a new layout has to change all three places.
const std::unordered_map<std::string_view, float> kShopTabY = {
    {"b_offerDay", 0}, {"b_chests", 100}, {"b_resources", 200}, {"b_other", 300}};

// Single-player carousel: what "storyView" shows at each position.
struct CarouselMode {
  const char* button;
  float y;
};
// The position in this array is storeModeNum, and StoryModeType() branches on the same numbers: 0
// story, 1 survival, 2 training. The y values follow the layout of "storyView", not the array
// order.
constexpr CarouselMode kCarousel[3] = {{"bb_story", 0}, {"bb_survival", -200}, {"bb_training", -100}};

// Button name to the text stored under MultiplayerMode. placeMultiplayerMarker() holds the way
// back from text to button, so a new mode needs an entry in both.
const std::unordered_map<std::string_view, const char*> kMultiplayerModes = {
    {"b_1v1", "multiplayer1v1"}, {"b_5players", "multiplayer5"}, {"b_5noweapon", "multiplayer5nw"}};

constexpr Color kTabLabelSelected{143 / 255.0f, 20 / 255.0f, 3 / 255.0f, 1};
constexpr Color kTabLabel{77 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Vec3 kRedMarkerItemsShown{2.71f, 2.16f, 0};
constexpr Vec3 kRedMarkerItemsHidden{2.71f, 999, 0};
constexpr Vec3 kEquipShown{5.93f, -0.85f, 0};
constexpr Vec3 kEquipHidden{-10000, -3, 0};  // world
constexpr float kGridStep = 1.5f;
constexpr float kGridRowEnd = 7;
constexpr float kGridLastRowY = -5;
constexpr float kOutOfView = -999;
constexpr float kInstaDelay = 3;

int todayDay() { return platform().clock.now().day; }

void destroyNamed(const char* name) {
  if (GameObject* o = engine().find(name)) engine().destroy(o);
}

bool isItemTab(std::string_view name) { return kItemTabY.count(name) > 0; }

void watchVideo(GameObject* button) {
  auto* ad = button->getComponent<RewardedVideoAdCaller>();
  if (ad) ad->WatchRewardedVideo();
  else logLine("Menu: \"" + button->name + "\" has no RewardedVideoAdCaller (no video starts)");
}

}  // namespace

// The strings are the names under which fields and methods are reached from outside, so spellings
// such as tutrialPanel or shopResouces have to stay as long as something refers to them. The cast
// names the two-int form of SetGoldGem, which the bare name could not pick out if it is
// overloaded.
RB_REGISTER(Menu) {
  using SetNum = void (Menu::*)(int, int);
  t.field("sceneNameLoad", &Menu::sceneNameLoad)
      .field("items", &Menu::items)
      .field("itemOne", &Menu::itemOne)
      .field("lastItem", &Menu::lastItem)
      .field("selectedItem", &Menu::selectedItem)
      .field("weapon", &Menu::weapon)
      .field("itemPrefab", &Menu::itemPrefab)
      .field("upgradeWeaponPanel", &Menu::upgradeWeaponPanel)
      .field("pickItem", &Menu::pickItem)
      .field("bg_buttonMain", &Menu::bg_buttonMain)
      .field("weapSelect", &Menu::weapSelect)
      .field("storeModeNum", &Menu::storeModeNum)
      .field("instaRew", &Menu::instaRew)
      .field("tutrialPanel", &Menu::tutrialPanel)
      .field("btnsMain", &Menu::btnsMain)
      .field("pressBtns", &Menu::pressBtns)
      .field("pressBtnshop", &Menu::pressBtnshop)
      .field("volSprite", &Menu::volSprite)
      .op("SetGoldGem", static_cast<SetNum>(&Menu::SetGoldGem))
      .op("HitButton", &Menu::HitButton)
      .op("GameType", &Menu::GameType)
      .op("ItemMenu", &Menu::ItemMenu)
      .op("ShopMenu", &Menu::ShopMenu)
      .op("StoryModeType", &Menu::StoryModeType)
      .op("MultiplayerSelectMode", &Menu::MultiplayerSelectMode)
      .op("PlayBtnFun", &Menu::PlayBtnFun)
      .op("AddWeaponItem", &Menu::AddWeaponItem)
      .op("CreateWeaponItem", &Menu::CreateWeaponItem)
      .op("DeleteWeaponItem", &Menu::DeleteWeaponItem)
      .op("UpdateItemsView", &Menu::UpdateItemsView)
      .op("SelectItem", &Menu::SelectItem)
      .op("EquipSelected", &Menu::EquipSelected)
      .op("storeBtn", &Menu::storeBtn)
      .op("spinbtnfun", &Menu::spinbtnfun)
      .op("vol", &Menu::vol)
      .op("shopResouces", &Menu::shopResouces)
      .op("Back", &Menu::Back);
}

// ---- Creation and the first start ----

void Menu::awake() {
  if (!weapSelect) weapSelect = engine().find("weapSelect");
  if (profile::firstStartDone()) {
    if (tutrialPanel) engine().destroy(tutrialPanel.get());
    setButtonsLocked(false);
    return;
  }
  runFirstStart();
}

// Called from awake(), so the starting items and weapon are in the profile before start() reads
// them. A failed save is logged and the menu carries on.
void Menu::runFirstStart() {
  firstVisit_ = true;
  profile::Inventory inv;
  if (!profile::runFirstStart(inv)) logLine("Menu: the starting profile did not all reach the profile file");
  keep(inv);
  if (Analytics* a = Analytics::instance()) a->ReportEvent("FirstTimeEvent", "Menu");
  // No calendar on the very first day: it is removed before its own first step, so today is
  // stamped here for it, and it first opens, on slot 1, on the next new day.
  if (GameObject* calendar = engine().find("WeekReward")) {
    engine().destroy(calendar);
    profile::setInt(key::weekDay4, todayDay());
  }
  setButtonsLocked(true);
}

// Locks through the colliders, which is where handleTap() finds a button. Locking also paints the
// buttons grey; unlocking restores no colour, because awake() either locks or unlocks and so never
// unlocks buttons it has just painted.
void Menu::setButtonsLocked(bool locked) {
  for (const Handle<GameObject>& b : btnsMain) {
    GameObject* o = b.get();
    if (!o) continue;
    for (Collider2D* c : o->getComponents<Collider2D>()) c->setEnabled(!locked);
    if (locked) menu::setColor(o, kGrey);
  }
}

// Brings the scene in line with the profile. The order matters in places: the multiplayer mode
// gets its default before the marker is placed, a negative rank is raised to 0 before it is shown,
// and items and weapon are loaded before UpdateItemsView() draws them.
void Menu::start() {
  if (profile::getInt(key::showOnline) != 1) destroyNamed("redMarkerOnline");
  if (profile::getText(key::MultiplayerMode).empty()) profile::setText(key::MultiplayerMode, "multiplayer1v1");
  if (profile::getInt(key::instag) == 1) destroyNamed("b_insta");
  if (!platform().settings.getBool("debug.addItemButton")) destroyNamed("b_additem");
  // Zero amounts change nothing and just write the stored totals into the two labels.
  SetGoldGem(0, 0);
  sceneNameLoad = menu::storyScene(profile::getText(key::StoryLevel), menu::kLaterStoryToAtStart, engine().random());
  // Has to happen before the first update(): syncName() stores any non-empty text it finds in the
  // field, so text left there by the scene would replace the player's name.
  if (GameObject* field = engine().find("InputField"))
    if (auto* input = field->getComponent<InputField>()) input->SetText(profile::getText(key::Name));
  placeMultiplayerMarker();
  if (profile::getInt(key::rank) < 0) profile::setInt(key::rank, 0);
  if (GameObject* view = need("Menu", "itemsCharacteristics", "the item view is not hidden"))
    view->sendMessage("SetSelected", Value(std::string()));
  menu::setText(engine().find("t_rankPlace"), std::to_string(profile::getInt(key::rank)));
  menu::setText(engine().find("t_wins"), std::to_string(profile::getInt(key::wins)));
  menu::setText(engine().find("t_lose"), std::to_string(profile::getInt(key::lose)));
  pickItem = engine().find("pickItem");
  bg_buttonMain = engine().find("bg_buttonMain");
  hideEquipButton();
  items = profile::getText(key::items);
  lastItem = profile::getInt(key::lastItem);
  weapon = profile::getText(key::weapon);
  UpdateItemsView();
  if (profile::getInt(key::HaveNewWeap) == 1) showRedMarkerItems(true);
  // 2 is written when a multiplayer fight is launched, so a player coming back from one lands on
  // the online page. The single-player launches write 1, which leaves the page as it is.
  if (profile::getInt(key::gameModes) == 2)
    if (GameObject* online = engine().find("b_online")) GameType(online);
}

// ---- Every frame ----

void Menu::update() {
  // instaRew is both switch and clock. b_insta sets it to 1, so the 3000 gold and 40 gems arrive
  // about 2 seconds later, when it passes 3. The large negative value then stops the clock, so one
  // tap pays once.
  if (instaRew > 0) {
    instaRew += engine().time().deltaTime();
    if (instaRew > kInstaDelay) {
      SetGoldGem(3000, 40);
      instaRew = -9999;
    }
  }
  syncName();
  handleTap();
  if (Input::keyDown(Key::Escape) && !InputField::focused()) Back();
  // Done every frame, so the marker keeps up when tiles are rebuilt or the page moves. The tile is
  // found by its name, which is the equipped item's number.
  if (weapSelect) {
    GameObject* tile = menu::liveChild(engine().find("itemsView"), weapon);
    if (tile) menu::moveOnto(weapSelect.get(), tile);
    else weapSelect->setPosition({9999, 9999, weapSelect->position().z});  // nothing equipped in view
  }
}

// Runs every frame, so it compares first and writes the profile only when the text differs.
void Menu::syncName() {
  GameObject* field = engine().find("InputField");
  auto* input = field ? field->getComponent<InputField>() : nullptr;
  if (!input || input->text.empty()) return;  // an emptied field keeps the stored name
  if (input->text != profile::getText(key::Name)) profile::setText(key::Name, input->text);
}

void Menu::handleTap() {
  // A tap on a canvas widget is left to that widget, so it does not also press an object behind
  // it.
  if (!Input::pointerDown() || Input::pointerOverUi()) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  Collider2D* hit = Physics2D::overlapPoint(camera->screenToWorld(Input::pointerPosition()).xy());
  if (!hit) return;
  GameObject* o = hit->gameObject();
  if (o->tag == "Button") {
    HitButton(o);
    playClick();
  } else if (o->tag == "Item") {
    SelectItem(o);
    playClick();
  }
}

// Uses the sound source on the menu's own object, because the tapped button may already have been
// destroyed by its action.
void Menu::playClick() {
  if (auto* sound = gameObject()->getComponent<AudioSource>()) sound->Play();
}

// ---- Currency ----

void Menu::SetGoldGem(int gold, int gem) {
  // Amounts are changes, not totals: a price comes in as a negative number. A failed save is
  // logged, and the labels are then written from what the profile holds.
  if (gold != 0 && !profile::addInt(key::gold, gold)) logLine("Menu: a gold change did not reach the profile file");
  if (gem != 0 && !profile::addInt(key::gem, gem)) logLine("Menu: a gem change did not reach the profile file");
  menu::setText(engine().find("CoinText"), std::to_string(profile::getInt(key::gold)));
  menu::setText(engine().find("DiamondText"), std::to_string(profile::getInt(key::gem)));
}

// ---- The tap dispatcher ----

void Menu::HitButton(GameObject* button) {
  if (!button) return;
  using Action = std::function<void(Menu&, GameObject*)>;
  // Built on the first call and shared by later Menu objects, so an entry must not capture
  // anything: menu and button come in as arguments. The keys can be string_views because they
  // point at literals. A name without an entry runs no action but can still get the click effect
  // below.
  static const std::unordered_map<std::string_view, Action> table = {
      {"b_arrowRight", [](Menu& m, GameObject*) { m.StoryModeType(1); }},
      {"b_arrowLeft", [](Menu& m, GameObject*) { m.StoryModeType(-1); }},
      {"b_spin",
       [](Menu& m, GameObject*) {
         if (profile::getInt(key::gem) < kSpinPrice) return m.openShopResources();
         m.SetGoldGem(0, -kSpinPrice);
         if (GameObject* wheel = need("Menu", "400.Ruletka", "the paid spin does not turn the wheel"))
           wheel->sendMessage("DoSpin");
       }},
      {"b_spinMenu", [](Menu& m, GameObject* b) { m.openPage(b, kWheelX); }},
      {"b_achievements",
       [](Menu& m, GameObject* b) {
         if (GameObject* marker = engine().find("redMarkerAchi")) marker->setLocalPosition({-9999, 9999, 0});
         m.openPage(b, kAchievementsX);
       }},
      {"b_achi", [](Menu&, GameObject* b) { b->sendMessage("GetAchiv"); }},
      {"b_freeSpin",
       [](Menu&, GameObject* b) {
         watchVideo(b);
         profile::setInt(key::spine, todayDay());
       }},
      {"b_info", [](Menu& m, GameObject* b) { m.openPage(b, kInfoX); }},
      {"b_sound", [](Menu& m, GameObject* b) { m.toggleVolume(b, false); }},
      {"b_shop", [](Menu& m, GameObject* b) { m.GameType(b); }},
      {"b_story", [](Menu& m, GameObject* b) { m.GameType(b); }},
      {"b_online", [](Menu& m, GameObject* b) { m.GameType(b); }},
      {"b_items", [](Menu& m, GameObject* b) { m.GameType(b); }},
      {"b_shopRew", [](Menu& m, GameObject* b) { m.GameType(b); }},
      {"b_play",
       [](Menu& m, GameObject*) {
         profile::setInt(key::gameModes, 1);
         m.loadScene(m.sceneNameLoad);
       }},
      {"b_rateIt",
       [](Menu& m, GameObject*) {
         profile::setInt(key::RateIts, 100);
         m.openUrlSetting("url.rate");
         destroyNamed("RateItPanel");
       }},
      {"b_notNow",
       [](Menu&, GameObject*) {
         profile::setInt(key::RateTimer, profile::getInt(key::bigTimer));
         destroyNamed("RateItPanel");
       }},
      {"b_privacy", [](Menu& m, GameObject*) { m.openUrlSetting("url.privacy"); }},
      {"b_insta",
       [](Menu& m, GameObject* b) {
         engine().destroy(b);
         profile::setInt(key::instag, 1);
         m.openUrlSetting("url.social");
         m.instaRew = 1;
       }},
      {"b_playMultiplayer",
       [](Menu& m, GameObject*) {
         profile::setInt(key::gameModes, 2);
         m.loadScene(menu::multiplayerScene(profile::getText(key::MultiplayerMode), engine().random()));
       }},
      {"b_additem", [](Menu& m, GameObject*) { m.AddWeaponItem(engine().random().range(10, 25)); }},
      {"b_delete",
       [](Menu& m, GameObject*) {
         if (m.selectedItem.empty()) return;
         m.DeleteWeaponItem(m.selectedItem);
         // Deletion alone would leave a gap in the grid; the rebuild closes it by laying out the
         // remaining items afresh.
         m.UpdateItemsView();
       }},
      {"b_buyMoney", [](Menu& m, GameObject*) { m.openShopResources(); }},
      {"b_shopItem", [](Menu&, GameObject* b) { b->sendMessage("ButtonPress"); }},
      {"b_destroyParent",
       [](Menu&, GameObject* b) {
         // Removes the button's grandparent, while b_destroyParent2 below removes the direct
         // parent.
         if (b->parent() && b->parent()->parent()) engine().destroy(b->parent()->parent());
       }},
      {"b_destroyParent2",
       [](Menu&, GameObject* b) {
         if (b->parent()) engine().destroy(b->parent());
       }},
      {"b_equip", [](Menu& m, GameObject*) { m.EquipSelected(); }},
      {"b_upgrade",
       [](Menu& m, GameObject*) {
         if (m.selectedItem.empty()) return;
         if (!m.upgradeWeaponPanel) return logLine("Menu: no upgradeWeaponPanel template (no upgrade panel opens)");
         GameObject* holder = need("Menu", "0.weapon", "the upgrade panel has nowhere to open");
         if (!holder) return;
         GameObject* panel = engine().instantiate(m.upgradeWeaponPanel.get(), m.gameObject()->position(),
                                                  m.upgradeWeaponPanel->rotation(), holder);
         // The copy is made at the menu's position, then set to the origin of "0.weapon", so it
         // opens wherever that holder is. The message that follows tells it by number which item
         // it is for.
         panel->setLocalPosition({0, 0, 0});
         panel->sendMessage("SetUpgradePanel", Value(m.selectedItem));
       }},
      {"b_weapons", [](Menu& m, GameObject* b) { m.ItemMenu(b); }},
      {"b_character", [](Menu& m, GameObject* b) { m.ItemMenu(b); }},
      {"b_craft", [](Menu& m, GameObject* b) { m.ItemMenu(b); }},
      {"b_skin", [](Menu& m, GameObject* b) { m.ItemMenu(b); }},
      {"b_offerDay", [](Menu& m, GameObject* b) { m.ShopMenu(b); }},
      {"b_chests", [](Menu& m, GameObject* b) { m.ShopMenu(b); }},
      {"b_resources", [](Menu& m, GameObject* b) { m.ShopMenu(b); }},
      {"b_other", [](Menu& m, GameObject* b) { m.ShopMenu(b); }},
      {"b_skillLevelUp",
       [](Menu& m, GameObject*) {
         // The price grows with charLevel: at level 5 it is 30 + 2 * 5 = 40 gems.
         m.SetGoldGem(0, -(30 + 2 * profile::getInt(key::charLevel)));
         if (GameObject* character = need("Menu", "100.Character", "the level-up raises no skill")) {
           character->sendMessage("RandomSkill");
           character->sendMessage("UpdateSkillsInfo");
         }
         if (GameObject* s = engine().find("s_skillUpgrade"))
           if (auto* sound = s->getComponent<AudioSource>()) sound->Play();
       }},
      {"b_buyWeap",
       [](Menu&, GameObject* b) {
         if (b->parent()) b->parent()->sendMessage("BuyItem");
       }},
      {"b_1v1", [](Menu& m, GameObject* b) { m.MultiplayerSelectMode(b); }},
      {"b_5players", [](Menu& m, GameObject* b) { m.MultiplayerSelectMode(b); }},
      {"b_5noweapon", [](Menu& m, GameObject* b) { m.MultiplayerSelectMode(b); }},
      {"b_receive2dailyRew", [](Menu&, GameObject* b) { watchVideo(b); }},
      {"b_quitYes",
       [](Menu&, GameObject*) {
         logLine("Menu: quit");
         // Puts a quit event into SDL's queue, so that the quit is handled where events are read
         // and not in the middle of this tap. SDL copies the event, so a local variable is enough.
         SDL_Event quit{};
         quit.type = SDL_QUIT;
         SDL_PushEvent(&quit);
       }},
      {"b_quitNo", [](Menu&, GameObject*) { destroyNamed("QuitPanel(Clone)"); }},
  };
  // The action may destroy the button, as b_insta does with its own, so the handle is tested
  // before the button is touched again. Item tabs get no click effect; another button gets it on
  // its first tap and is not given a second.
  Handle<GameObject> alive(button);
  if (auto it = table.find(button->name); it != table.end()) it->second(*this, button);
  if (alive && !isItemTab(button->name) && !alive->getComponent<ButtonClickEffect>())
    alive->addComponent<ButtonClickEffect>();
}

// Inside this method key is the name of a settings entry and hides the namespace alias used in the
// rest of the file.
void Menu::openUrlSetting(const char* key) {
  const std::string url = platform().settings.getString(key);
  if (!platform().device.openUrl(url)) logLine(std::string("Menu: could not open ") + key + " \"" + url + "\"");
}

// Works on a volume of 0 or 1, where 1 - volume swaps the two. The volume changes even without a
// button; the button only shows the state, by sprite (entry 0 for on, 1 for off) or by fading to
// an alpha of 0.6.
void Menu::toggleVolume(GameObject* button, bool swapSprite) {
  AudioSystem& sound = audio();
  sound.setMasterVolume(1 - sound.masterVolume());
  const bool on = sound.masterVolume() == 1;
  if (!button) return;
  if (swapSprite) {
    if (volSprite.size() >= 2) menu::setSprite(button, volSprite[on ? 0 : 1]);
  } else {
    menu::setColor(button, on ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0.6f});
  }
}

// ---- Pages and sub-sections ----

void Menu::moveRootX(float x) {
  // Each page has its own x, and the whole menu object moves sideways to bring it into view.
  // Back() compares x with kStoryX exactly, which relies on that same constant being passed in
  // here.
  const Vec3 p = gameObject()->position();
  gameObject()->setPosition({x, p.y, p.z});
}

// The pages GameType does not handle still move the tab highlight, so it never points at a page
// that is not shown.
void Menu::openPage(GameObject* tab, float x) {
  // Sharing a parent with the highlight is what marks a button as a main tab; a button from
  // elsewhere moves the page only.
  if (tab && tab->parent() == (bg_buttonMain ? bg_buttonMain->parent() : nullptr)) menu::moveOnto(bg_buttonMain.get(), tab);
  moveRootX(x);
}

void Menu::showRedMarkerItems(bool shown) {
  if (GameObject* marker = engine().find("redMarkerItems"))
    marker->setLocalPosition(shown ? kRedMarkerItemsShown : kRedMarkerItemsHidden);
}

void Menu::GameType(GameObject* tab) {
  if (!tab) return;
  menu::moveOnto(bg_buttonMain.get(), tab);
  const std::string& name = tab->name;
  if (name == "b_shopRew") {
    moveRootX(kShopX);
    // b_shopRew is another way into the shop page, so the highlight, first put on the tapped
    // button, moves on to b_shop.
    menu::moveOnto(bg_buttonMain.get(), engine().find("b_shop"));
  } else if (name == "b_shop") {
    moveRootX(kShopX);
  } else if (name == "b_story") {
    moveRootX(kStoryX);
  } else if (name == "b_online") {
    moveRootX(kOnlineX);
    // The first visit uses up the notice: the marker goes at once, and with the flag at 0 start()
    // removes it the next time.
    if (profile::getInt(key::showOnline) == 1) {
      destroyNamed("redMarkerOnline");
      profile::setInt(key::showOnline, 0);
    }
  } else if (name == "b_items") {
    moveRootX(kItemsX);
    showRedMarkerItems(false);
    profile::setInt(key::HaveNewWeap, 0);
  }
}

// The label is taken to be the tab's first child, so a tab without children is passed over. With
// selected null, no tab is marked.
void Menu::colourTabs(const std::vector<Handle<GameObject>>& tabs, const GameObject* selected) {
  for (const Handle<GameObject>& t : tabs) {
    GameObject* tab = t.get();
    if (!tab || tab->childCount() == 0) continue;
    menu::setColor(tab->child(0), tab == selected ? kTabLabelSelected : kTabLabel);
  }
}

// The sub-sections share one box, and switching moves that box: b_craft sets its y to 200. A name
// missing from kItemTabY still gets the highlight, but the box stays where it is.
void Menu::ItemMenu(GameObject* tab) {
  if (!tab) return;
  menu::moveOnto(engine().find("itemButtonSelect"), tab);
  colourTabs(pressBtns, tab);
  auto it = kItemTabY.find(tab->name);
  if (GameObject* box = engine().find("ItemMenus"); box && it != kItemTabY.end())
    box->setLocalPosition({box->localPosition().x, it->second, box->localPosition().z});
}

void Menu::ShopMenu(GameObject* tab) {
  if (!tab) return;
  menu::moveOnto(engine().find("shopButtonSelect"), tab);
  colourTabs(pressBtnshop, tab);
  auto it = kShopTabY.find(tab->name);
  if (GameObject* box = engine().find("ShopMenu"); box && it != kShopTabY.end())
    box->setLocalPosition({box->localPosition().x, it->second, box->localPosition().z});
}

// Sets page, section, label colours and both highlights together, as tapping b_shop and then
// b_resources would.
void Menu::openShopResources() {
  moveRootX(kShopX);
  GameObject* resources = engine().find("b_resources");
  if (GameObject* box = engine().find("ShopMenu")) box->setPosition({0, 200, 0});
  menu::moveOnto(engine().find("shopButtonSelect"), resources);
  colourTabs(pressBtnshop, resources);
  menu::moveOnto(bg_buttonMain.get(), engine().find("b_shop"));
}

// Esc: the innermost open thing closes first.
void Menu::Back() {
  // Esc on an open quit question closes it, so the panels do not pile up. The search relies on a
  // copy of "QuitPanel" being named with "(Clone)" at the end.
  if (GameObject* quit = engine().find("QuitPanel(Clone)")) return engine().destroy(quit);
  // With b_craft open on the items page and the shop box at 0, the first Esc returns to b_weapons,
  // the second to the story page, and the third opens the quit question.
  if (GameObject* box = engine().find("ItemMenus"); box && box->localPosition().y != 0)
    return ItemMenu(engine().find("b_weapons"));
  if (GameObject* box = engine().find("ShopMenu"); box && box->localPosition().y != 0)
    return ShopMenu(engine().find("b_offerDay"));
  if (gameObject()->position().x != kStoryX) return GameType(engine().find("b_story"));
  GameObject* panel = engine().find("QuitPanel");
  if (panel) engine().instantiate(panel, Vec3{0, 0, panel->position().z}, panel->rotation());
  else logLine("Menu: no \"QuitPanel\" (Esc on the main page asks nothing)");
}

// ---- Canvas-button handlers ----

void Menu::storeBtn() {
  // A canvas handler gets no button argument, so the event system is asked which widget was
  // pressed; without one nothing happens.
  GameObject* w = EventSystem::currentWidget();
  if (!w) return;
  menu::moveOnto(bg_buttonMain.get(), w);
  GameType(w);
  if (bg_buttonMain) bg_buttonMain->setActive(false);
}

void Menu::spinbtnfun() {
  GameObject* w = EventSystem::currentWidget();
  if (!w) return;
  // Only these names are passed on to the tap table. For b_freeSpin this handler stamps the day
  // itself.
  static const std::string_view same[] = {"b_arrowRight", "b_arrowLeft", "b_spin", "b_spinMenu", "b_achievements", "b_achi"};
  for (std::string_view n : same)
    if (w->name == n) return HitButton(w);
  if (w->name == "b_freeSpin") profile::setInt(key::spine, todayDay());
}

void Menu::vol() {
  toggleVolume(EventSystem::currentWidget(), true);
  if (GameObject* s = engine().find("s_click"))
    if (auto* sound = s->getComponent<AudioSource>()) sound->Play();
}

void Menu::shopResouces() {
  GameObject* resources = engine().find("b_resources");
  menu::moveOnto(engine().find("shopButtonSelect"), resources);
  colourTabs(pressBtnshop, resources);
  if (GameObject* box = engine().find("ShopMenu")) box->setLocalPosition({0, 200, 0});
}

// ---- Modes and launch ----

void Menu::StoryModeType(int step) {
  // Wraps round at both ends: 2 + 1 gives 0, and 0 - 1 gives 2. Whatever the step, the result lies
  // within 0 to 2, which the indexing of kCarousel below relies on.
  storeModeNum += step;
  if (storeModeNum >= 3) storeModeNum = 0;
  if (storeModeNum < 0) storeModeNum = 2;
  const CarouselMode& mode = kCarousel[storeModeNum];
  if (GameObject* view = engine().find("storyView")) view->setLocalPosition({0, mode.y, 0});
  if (storeModeNum == 0)
    sceneNameLoad = menu::storyScene(profile::getText(key::StoryLevel), menu::kLaterStoryTo, engine().random());
  else if (storeModeNum == 1)
    sceneNameLoad = menu::survivalScene(engine().random());
  else
    sceneNameLoad = menu::trainingScene();
}

void Menu::MultiplayerSelectMode(GameObject* button) {
  if (!button) return;
  auto it = kMultiplayerModes.find(button->name);
  if (it == kMultiplayerModes.end()) return;
  menu::moveOnto(engine().find("multiplayerSelect"), button);
  profile::setText(key::MultiplayerMode, it->second);
}

void Menu::placeMultiplayerMarker() {
  const std::string mode = profile::getText(key::MultiplayerMode);
  // The 1v1 mode or an unknown text gives no button, and the marker then stays where the scene has
  // it.
  const char* button = mode == "multiplayer5" ? "b_5players" : mode == "multiplayer5nw" ? "b_5noweapon" : nullptr;
  if (button) menu::moveOnto(engine().find("multiplayerSelect"), engine().find(button));
}

void Menu::PlayBtnFun() {
  GameObject* w = EventSystem::currentWidget();
  // A widget with another name, or no widget, launches the sceneNameLoad chosen earlier.
  const std::string name = w ? w->name : std::string();
  if (name == "StorMode")
    sceneNameLoad = menu::storyScene(profile::getText(key::StoryLevel), menu::kLaterStoryTo, engine().random());
  else if (name == "Survival")
    sceneNameLoad = menu::survivalScene(engine().random());
  else if (name == "Training")
    sceneNameLoad = menu::trainingScene();
  profile::setInt(key::gameModes, 1);
  loadScene(sceneNameLoad);
}

void Menu::loadScene(const std::string& name) {
  logLine("Menu: loading scene \"" + name + "\"");
  engine().loadScene(name);
}

// ---- Inventory ----

void Menu::keep(const profile::Inventory& inv) {
  // An inventory is changed as a copy, so the result has to come back through here, or the next
  // redraw would work from the old list.
  items = inv.items;
  lastItem = inv.lastItem;
}

void Menu::AddWeaponItem(int catalogueIndex) {
  showRedMarkerItems(true);
  profile::Inventory inv = inventory();
  bool saved = true;
  // Read before the item is added: a player without a weapon gets the new item as the equipped
  // one, and the redraw below puts the marker on it.
  const bool wasEmpty = profile::getText(key::weapon).empty();
  const int number = profile::addPlainItem(inv, catalogueIndex, &saved);
  keep(inv);
  itemOne = profile::plainRecord(catalogueIndex);
  if (!saved) logLine("Menu: item " + std::to_string(number) + " did not reach the profile file");
  if (wasEmpty) weapon = std::to_string(number);
  UpdateItemsView();
}

void Menu::CreateWeaponItem(const std::string& record) {
  profile::Inventory inv = inventory();
  bool saved = true;
  // Splitting and joining brings the record into the form joinFields() writes before it is stored.
  // Unlike AddWeaponItem(), this leaves the equipped weapon and the red marker alone.
  itemOne = profile::joinFields(profile::splitFields(record));
  const int number = profile::issueItem(inv, itemOne, &saved);
  keep(inv);
  if (!saved) logLine("Menu: item " + std::to_string(number) + " did not reach the profile file");
  UpdateItemsView();
}

void Menu::hideEquipButton() {
  if (GameObject* equip = engine().find("b_equip")) equip->setPosition(kEquipHidden);
}

void Menu::DeleteWeaponItem(const std::string& number) {
  if (GameObject* view = engine().find("itemsCharacteristics")) view->sendMessage("SetSelected", Value(std::string()));
  if (pickItem) {
    const Vec3 p = pickItem->position();
    // The selection frame waits out of view until SelectItem() puts it on a tile again.
    pickItem->setPosition({p.x, p.y + 9999, p.z});
  }
  items = profile::removeItem(items, number);
  if (!profile::setText(key::items, items)) logLine("Menu: the item list did not reach the profile file");
  GameObject* grid = engine().find("itemsView");
  if (GameObject* tile = menu::liveChild(grid, number)) {
    tile->setActive(false);
    engine().destroy(tile);
  }
  hideEquipButton();
}

void Menu::UpdateItemsView() {
  GameObject* grid = need("Menu", "itemsView", "the inventory shows no tiles");
  if (!grid) return;
  // The old tiles go first, so the return for a missing template leaves an empty grid and not an
  // outdated one.
  menu::clearChildren(grid, "empty");
  if (!itemPrefab) return logLine("Menu: no itemPrefab template (the inventory shows no tiles)");
  GameObject* catalogueObject = engine().find("_WeaponCollector");
  const WeaponCollector* catalogue = catalogueObject ? catalogueObject->getComponent<WeaponCollector>() : nullptr;
  if (!catalogue) logLine("Menu: no \"_WeaponCollector\" (tiles show no pictures)");
  // Tiles run left to right in steps of 1.5. After the fifth, x reaches about 7.5 and passes 7, so
  // a row holds five. Rows lie near y 0, -1.5, -3 and -4.5; the next, about -6, is below -5 and
  // goes to -999. So 20 tiles have places in the grid, and later ones exist but lie out of view.
  float x = 0.001f, y = 0.001f;
  for (const std::string& part : profile::splitFields(items)) {
    if (part.empty()) continue;
    // A list entry is an item's number and also the profile key of its record.
    const std::string record = profile::getText(part);
    const std::optional<int> index = profile::recordIndex(record);
    if (!index) logLine("Menu: item " + part + " has no readable record \"" + record + "\" (its tile stays blank)");
    GameObject* tile = engine().instantiate(itemPrefab.get(), grid->position() + Vec3{x, y, 0}, itemPrefab->rotation(), grid);
    // The name ties the tile to its item: selection, deletion and the equipped marker all go by
    // it.
    tile->name = part;
    if (catalogue && index) menu::setSprite(tile, catalogue->pictureSprite(*index));
    const bool crafted = profile::isCrafted(record);
    // An unreadable record counts as index 0 here. The tint goes to the tile's children, while the
    // picture is set on the tile itself.
    if (WeaponCollector::hasTint(index.value_or(0), crafted)) {
      const Color tint = WeaponCollector::tierTint(index.value_or(0), crafted);
      for (size_t i = 0; i < tile->childCount(); ++i) menu::setColor(tile->child(i), tint);
    }
    x += kGridStep;
    if (x > kGridRowEnd) {
      x = 0;
      y -= kGridStep;
      if (y < kGridLastRowY) y = kOutOfView;
    }
  }
  if (GameObject* tile = menu::liveChild(grid, weapon)) menu::moveOnto(weapSelect.get(), tile);
}

void Menu::SelectItem(GameObject* tile) {
  if (!tile) return;
  menu::moveOnto(pickItem.get(), tile);
  selectedItem = tile->name;
  if (GameObject* equip = engine().find("b_equip")) {
    // The equipped item needs no equip button. The hidden place is in world coordinates, the shown
    // one relative to the button's parent.
    if (selectedItem == weapon) equip->setPosition(kEquipHidden);
    else equip->setLocalPosition(kEquipShown);
  }
  if (GameObject* view = engine().find("itemsCharacteristics")) view->sendMessage("SetSelected", Value(selectedItem));
}

void Menu::EquipSelected() {
  if (selectedItem.empty()) return;
  if (!profile::setText(key::weapon, selectedItem)) logLine("Menu: the equipped weapon did not reach the profile file");
  // Read back from the profile, so the marker follows what is stored there and not what was asked
  // for.
  weapon = profile::getText(key::weapon);
  UpdateItemsView();
  // The selected item is now the equipped one, so the button has nothing left to do.
  hideEquipButton();
}

}  // namespace rb
