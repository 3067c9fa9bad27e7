/*
 * Runs the skins section: a grid of tiles built from the skin catalogue, a preview of the chosen
 * skin, and buttons to buy or wear it. A tap goes from update() to SelectTile, which records the
 * choice in selectedSkin and skinGold and brings up one of the two buttons; BuySkin and UseSkin
 * then act on that record. Ownership and the worn skin live in the profile, while gold is taken
 * through Menu. Without a catalogue the grid, the preview and tile selection do nothing.
 */
#include "menu/SelectSkin.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "menu/Menu.h"
#include "menu/MenuUi.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/SkinCollector.h"

namespace rb {
namespace {

namespace key = profile::key;

// With a step of 1.5 and a row end of 7, x runs 0, 1.5, 3, 4.5, 6 and wraps at 7.5, so a row holds
// five tiles. Rows start near y 0, -1.5, -3 and -4.5; the next would be near -6, below -5, so
// tiles from the 21st on go to y -999.
constexpr float kGridStep = 1.5f;
constexpr float kGridRowEnd = 7;
constexpr float kGridLastRowY = -5;
constexpr float kOutOfView = -999;
constexpr Vec3 kHidden{-10000, -3, 0};  // world; buttons are shown by their scene place

const SkinCollector* catalogueOn(const Handle<GameObject>& o) { return o ? o->getComponent<SkinCollector>() : nullptr; }

}  // namespace

RB_REGISTER(SelectSkin) {
  t.field("itemPrefab", &SelectSkin::itemPrefab)
      .field("skinCollector", &SelectSkin::skinCollector)
      .field("pickSkin", &SelectSkin::pickSkin)
      .field("b_useSkin", &SelectSkin::b_useSkin)
      .field("b_buySkin", &SelectSkin::b_buySkin)
      .field("skinGold", &SelectSkin::skinGold)
      .field("t_hpSkinBonus", &SelectSkin::t_hpSkinBonus)
      .field("selectedSkin", &SelectSkin::selectedSkin)
      .op("UpdateItemsView", &SelectSkin::UpdateItemsView)
      .op("SetSkinView", &SelectSkin::SetSkinView)
      .op("SelectTile", &SelectSkin::SelectTile)
      .op("BuySkin", &SelectSkin::BuySkin)
      .op("UseSkin", &SelectSkin::UseSkin);
}

// The two buttons keep their scene place to come back to; hiding moves them far away.
void SelectSkin::hide(GameObject* button) {
  // Sets a world position, whereas show() restores a local one, so a button returns to its scene
  // place relative to its parent even if that parent has moved. The button stays active while
  // hidden.
  if (button) button->setPosition(kHidden);
}

void SelectSkin::show(GameObject* button) {
  if (!button) return;
  auto place = button->name == "b_buySkin" ? buyPlace_ : usePlace_;
  button->setLocalPosition(place);
}

void SelectSkin::start() {
  skinCollector = engine().find("_SkinCollector");
  b_useSkin = engine().find("b_useSkin");
  b_buySkin = engine().find("b_buySkin");
  t_hpSkinBonus = engine().find("t_hpSkinBonus");
  if (!catalogueOn(skinCollector)) logLine("SelectSkin: no \"_SkinCollector\" (the skins section stays empty)");
  // The places must be read before the hide calls below; afterwards the buttons are already far
  // away and show() would bring them back to the wrong spot.
  if (b_buySkin) buyPlace_ = b_buySkin->localPosition();
  if (b_useSkin) usePlace_ = b_useSkin->localPosition();
  // Kept as text because SelectTile stores a tile's name here; selectedIndex() turns it back into
  // a number and gives 0 when it does not parse.
  selectedSkin = std::to_string(profile::getInt(key::curSkin));
  hide(b_buySkin.get());
  hide(b_useSkin.get());
  pickSkin = engine().find("pickSkin");
  UpdateItemsView();
  SetSkinView(profile::getInt(key::curSkin));
}

int SelectSkin::selectedIndex() const { return profile::parseInt(selectedSkin).value_or(0); }

void SelectSkin::UpdateItemsView() {
  // Old tiles go first, even when the catalogue or the template is missing, so a rebuild never
  // stacks a second set on the first. A child named "empty" is kept.
  menu::clearChildren(gameObject(), "empty");
  const SkinCollector* skins = catalogueOn(skinCollector);
  if (!skins || !itemPrefab) return;
  float x = 0.001f, y = 0.001f;
  for (int i = 0; i < skins->count(); ++i) {
    GameObject* tile = engine().instantiate(itemPrefab.get(), gameObject()->position() + Vec3{x, y, 0},
                                            itemPrefab->rotation(), gameObject());
    menu::setSprite(tile, skins->headOf(i));
    // The tile receives its catalogue index here. SelectTile later reads the index from the tile's
    // name, so that name has to be the plain number.
    tile->sendMessage("SetParams", Value(i));
    x += kGridStep;
    if (x > kGridRowEnd) {
      y -= kGridStep;
      // Once out of view, later rows stay there: the next step down from -999 is again below the
      // limit and is set back to -999.
      if (y < kGridLastRowY) y = kOutOfView;
      x = 0;
    }
  }
  menu::setText(t_hpSkinBonus.get(), skins->hpBonusText(selectedIndex()));
}

void SelectSkin::SetSkinView(int k) {
  const SkinCollector* skins = catalogueOn(skinCollector);
  if (!skins) return;
  menu::setSprite(engine().find("headSkin"), skins->headOf(k));
  menu::setSprite(engine().find("bodySkin"), skins->bodyOf(k));
  for (const char* part : {"hand1Skin", "hand2Skin"}) menu::setSprite(engine().find(part), skins->handOf(k));
  for (const char* part : {"leg1Skin", "leg2Skin"}) menu::setSprite(engine().find(part), skins->legOf(k));
}

void SelectSkin::update() {
  // Taps on the canvas are left to the UI, so a widget lying over the grid does not also select
  // the tile beneath it.
  if (!Input::pointerDown() || Input::pointerOverUi()) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  Collider2D* hit = Physics2D::overlapPoint(camera->screenToWorld(Input::pointerPosition()).xy());
  if (!hit) return;
  GameObject* o = hit->gameObject();
  // Tags decide what a tap means; a button whose tag is not "Button" is ignored, which SelectTile
  // uses to block a purchase.
  if (o->tag == "Skin") SelectTile(o);
  else if (o->tag == "Button" && o->name == "b_buySkin") BuySkin();
  else if (o->tag == "Button" && o->name == "b_useSkin") UseSkin();
}

void SelectSkin::SelectTile(GameObject* tile) {
  const SkinCollector* skins = catalogueOn(skinCollector);
  if (!tile || !skins) return;
  const std::optional<int> index = profile::parseInt(tile->name);
  // The name is checked against the catalogue before anything changes, so a bad tile leaves the
  // earlier selection, preview and buttons in place.
  if (!index || !skins->hasSkin(*index)) return logLine("SelectSkin: tile \"" + tile->name + "\" names no skin");
  if (GameObject* click = engine().find("s_click"))
    if (auto* sound = click->getComponent<AudioSource>()) sound->Play();
  menu::moveOnto(pickSkin.get(), tile);
  selectedSkin = tile->name;
  SetSkinView(*index);
  menu::setText(t_hpSkinBonus.get(), skins->hpBonusText(*index));
  // An owned skin offers only the use button and returns before the price is touched; skinGold is
  // set only for a skin still to be bought.
  if (profile::getInt(key::skinOwned(*index)) == 1) {
    hide(b_buySkin.get());
    show(b_useSkin.get());
    return;
  }
  skinGold = skins->priceOf(*index);
  show(b_buySkin.get());
  hide(b_useSkin.get());
  menu::setText(engine().find("t_priceSkin"), std::to_string(skinGold));
  if (GameObject* buy = b_buySkin.get()) {
    // Gold equal to the price is enough: 500 gold buys a skin at 500, while 499 greys the button
    // and removes its "Button" tag, so update() no longer passes its taps to BuySkin. The tag is
    // set again on each selection of an unowned skin, so the button recovers when the gold
    // suffices.
    const bool short_ = profile::getInt(key::gold) < skinGold;
    menu::setColor(buy, short_ ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0, 1, 0, 1});
    buy->tag = short_ ? "Untagged" : "Button";
  }
}

void SelectSkin::BuySkin() {
  GameObject* menuObject = engine().find("Menu");
  Menu* menu = menuObject ? menuObject->getComponent<Menu>() : nullptr;
  // Checked before any write, so a skin is never marked as owned when there is no Menu to take the
  // gold.
  if (!menu) return logLine("SelectSkin: no \"Menu\" (the skin is not bought)");
  const int index = selectedIndex();
  menu->SetGoldGem(-skinGold, 0);
  profile::setInt(key::skinOwned(index), 1);
  // Buying also puts the skin on, which is why both buttons are hidden afterwards instead of
  // offering use.
  profile::setInt(key::curSkin, index);
  hide(b_buySkin.get());
  hide(b_useSkin.get());
  UpdateItemsView();
}

void SelectSkin::UseSkin() {
  // Only the worn skin number changes here; the preview already shows this skin from the tap that
  // selected it.
  profile::setInt(key::curSkin, selectedIndex());
  hide(b_useSkin.get());
  UpdateItemsView();
}

}  // namespace rb
