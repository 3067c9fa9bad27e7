/*
 * Keeps a fighter's hit points and carries each hit through to its results. DoDamage subtracts,
 * then on a lethal hit revives, holds the death back for the offer or calls StartDeath, and last
 * sets the stun and redraws the bar. Once dying is set, RestoreHp, DoDamage and StartDeath return
 * at once, because calls can still arrive before the component is removed. The bar has zero width
 * until SetHpMax has worked out coefHp.
 */
#include "fight/Stats.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/Controll.h"
#include "fight/FightEffects.h"
#include "profile/Profile.h"
#include "fight/MatchLink.h"

namespace rb {

RB_REGISTER(Stats) {
  t.field("maxHp", &Stats::maxHp)
      .field("hp", &Stats::hp)
      .field("stunResist", &Stats::stunResist)
      .field("chanceRevive", &Stats::chanceRevive)
      .field("regenHp", &Stats::regenHp)
      .state("playerHero", &Stats::playerHero)
      .state("curPlayer", &Stats::curPlayer)
      .state("hpBar", &Stats::hpBar)
      .state("coefHp", &Stats::coefHp)
      .state("timerRegen", &Stats::timerRegen)
      .state("chanceRev", &Stats::chanceRev)
      .state("sendMetr", &Stats::sendMetr)
      .op("RestoreHp", &Stats::RestoreHp)
      .op("Revive", &Stats::Revive)
      .op("DoDamage", &Stats::DoDamage)
      .op("StartDeath", &Stats::StartDeath)
      .op("AddVelocity", &Stats::AddVelocity)
      .op("SetHpBar", &Stats::SetHpBar)
      .op("SetHpMax", &Stats::SetHpMax)
      .op("SetMaxHp", &Stats::SetMaxHp)
      .op("DisarmCharacter", &Stats::DisarmCharacter);
}

Stats* Stats::aliveOn(const GameObject* root) {
  Stats* s = root ? root->getComponent<Stats>() : nullptr;
  return s && !s->dying ? s : nullptr;
}

bool Stats::isHero() const { return gameObject()->name == "HERO"; }

Controll* Stats::bodyControl() const {
  GameObject* b = curPlayer.get();
  return b ? b->getComponent<Controll>() : nullptr;
}

void Stats::start() {
  GameObject* root = gameObject();
  for (size_t i = 0; i < root->childCount(); ++i)
    if (root->child(i)->name == "_BodyMain") curPlayer = root->child(i);
  if (!curPlayer) logLine("Stats on \"" + root->name + "\": no child \"_BodyMain\"");
  if (MatchLink* match = MatchLink::inScene("Stats")) playerHero = match->playerBody();
}

void Stats::update() {
  timerRegen += engine().time().deltaTime();
  // The timer restarts from 0 without carrying the excess, so ticks lie slightly more than 5
  // seconds apart.
  if (timerRegen > 5) {
    RestoreHp(regenHp);
    timerRegen = 0;
  }
}

void Stats::RestoreHp(float rest) {
  if (dying) return;
  // Full or excess health is cut to maxHp here and shows no healing text.
  if (!(hp < maxHp)) {
    hp = maxHp;
    return;
  }
  // Small amounts heal silently: 4 shows nothing, while 12.7 shows "+12".
  if (rest > 4) showHealText(rest);
  hp = std::min(hp + rest, maxHp);
  redrawBar();
}

void Stats::showHealText(float rest) const {
  GameObject* b = curPlayer.get();
  if (!b) return;
  GameObject* text = fight::copyTemplate("restoreHp", "Stats.RestoreHp", b->position() + Vec3{0, 3.5f, 0},
                                         gameObject()->rotation());
  if (!text) return;
  if (auto* label = text->getComponent<TextMesh>()) label->text = "+" + std::to_string(static_cast<int>(rest));
  fight::startTextEffect(text);
}

void Stats::Revive() {
  // Health comes first, so a missing body or template costs only the effect.
  hp = maxHp;
  GameObject* b = curPlayer.get();
  if (!b) return;
  if (GameObject* fx = fight::copyTemplate("effectRevive", "Stats.Revive", b->position(), gameObject()->rotation()))
    fx->sendMessage("DoScript", Value(b));
}

void Stats::DoDamage(float d, float stunCoef) {
  if (dying) return;
  hp -= d;
  fight::playHitSound(gameObject());
  if (hp < 0) {
    hp = 0;
    const int r = engine().random().range(0, 100);
    // The comparison is strict and the roll starts at 0, so a chance of 0 never revives.
    if (chanceRevive > static_cast<float>(r)) {
      Revive();
    } else if (!holdBackForReviveOffer()) {
      // The flag lets each fighter report the defeat once, and the report goes out before
      // StartDeath takes the fighter apart.
      if (isHero() && sendMetr == 0) {
        sendMetr = 1;
        if (MatchLink* match = MatchLink::inScene("Stats.DoDamage")) match->playerDefeated();
      }
      StartDeath();
    }
  }
  // Reached after a revival or a death as well; stunBody tests the body handle again for that
  // reason.
  stunBody(d, stunCoef);
  redrawBar();
}

// The player's first death in a story level waits on the revive offer while the first
// opponent is nearly beaten. True when the death is held back.
bool Stats::holdBackForReviveOffer() {
  MatchLink* match = isHero() ? MatchLink::inScene("Stats.DoDamage") : nullptr;
  // Leaving here outside a story level does not use up the offer.
  if (!match || !match->isStoryLevel() || chanceRev != 0) return false;
  // Set before the checks below, so even a refused offer is used up. After an accepted one the
  // hero stays at 0 hp, and the next lethal hit ends in death unless the revive roll succeeds.
  chanceRev = 1;
  const auto& fighters = match->fighters();
  const GameObject* opponent = fighters.size() > 1 ? fighters[1].get() : nullptr;
  const GameObject* rivalRoot = opponent ? opponent->parent() : nullptr;
  const Stats* rival = rivalRoot ? rivalRoot->getComponent<Stats>() : nullptr;
  if (!rival) return false;  // nobody to compare with: the offer is spent
  const float storyLevel = static_cast<float>(profile::parseInt(profile::getText("StoryLevel")).value_or(0));
  // At story level 10 the limit is 10 * 2.7 + 15 = 42, so a rival with 41 hp brings the offer and
  // one with 42 does not. An unreadable level counts as 0, which gives a limit of 15.
  if (!(rival->hp < storyLevel * 2.7f + 15)) return false;
  GameObject* offer = engine().find("reviveHero");
  if (!offer) {
    logLine("Stats.DoDamage: no scene object \"reviveHero\" for the revive offer; the hero dies");
    return false;
  }
  offer->sendMessage("DoScript");
  return true;
}

void Stats::stunBody(float d, float stunCoef) {
  GameObject* b = curPlayer.get();
  if (!b) return;
  // The floor is written back to the field and keeps at least a fifth of the stun, since -0.8 + 1
  // = 0.2.
  stunResist = std::max(stunResist, -0.8f);
  // Damage 12 with stunCoef 1.5 and stunResist -0.5 gives 1.2 * 1.5 * 0.5 = 0.9 seconds; from
  // damage 20 up the first factor stays at 2. The result replaces any stun still running.
  if (Controll* c = b->getComponent<Controll>()) c->stun = std::min(d / 10, 2.0f) * stunCoef * (stunResist + 1);
  if (playerHero && playerHero.get() == b) fight::shakeCamera(d * 0.05f);
}

void Stats::redrawBar() const {
  if (GameObject* b = hpBar.get()) b->setLocalScale({hp * coefHp, 1, 1});
}

void Stats::StartDeath() {
  if (dying) return;
  // Set before the match is told, so aliveOn already answers null for this fighter while
  // opponentFell runs.
  dying = true;
  if (!isHero()) {
    if (MatchLink* match = MatchLink::inScene("Stats.StartDeath")) match->opponentFell();
  } else if (GameObject* b = hpBar.get()) {
    // The bar's grandparent is what gets removed; a bar nested less deeply stays.
    GameObject* panel = b->parent() ? b->parent()->parent() : nullptr;
    if (panel) engine().destroy(panel);
  }
  GameObject* root = gameObject();
  // Walking by index relies on destroy being deferred: removing a child at once would shift the
  // next one into its place and skip it.
  for (size_t i = 0; i < root->childCount(); ++i) {
    GameObject* part = root->child(i);
    if (part->name != "_BodyMain") {
      engine().destroy(part, 15);
      loosenPart(part);
      continue;
    }
    // The weapon is let go while the Controll still exists to do it.
    if (auto* c = part->getComponent<Controll>()) c->ReleaseWeapon();
    engine().destroy(part);
  }
  engine().destroy(this);
}

// Off at once, so the part falls free within this very step.
void Stats::loosenPart(GameObject* part) const {
  // When this type is not registered, only the hinges are cut.
  static const TypeInfo* pin = findType("bodyPointFix");
  if (pin)
    if (Component* c = part->getComponent(*pin)) {
      c->setEnabled(false);
      engine().destroy(c);
    }
  for (HingeJoint2D* h : part->getComponents<HingeJoint2D>()) {
    h->setEnabled(false);
    engine().destroy(h);
  }
}

void Stats::AddVelocity(Vec2 velo) {
  GameObject* b = curPlayer.get();
  if (!b) return;
  // A velocity of (4, 0) pushes the body with 2 and a held weapon with 1.6. Being impulses, they
  // move heavier bodies less.
  if (auto* body = b->getComponent<RigidBody2D>()) body->addImpulse(velo * 0.5f);
  Controll* c = b->getComponent<Controll>();
  GameObject* w = c ? c->weapon.get() : nullptr;
  if (auto* wb = w ? w->getComponent<RigidBody2D>() : nullptr) wb->addImpulse(velo * 0.4f);
}

void Stats::SetHpBar(GameObject* hb) {
  // The first bar given is kept; a later call only rescales it.
  if (!hpBar) hpBar = hb;
  SetHpMax();
}

// Makes the present hp the full bar, so hp must hold its starting value first. With 200 hp coefHp
// becomes 0.005, and at 50 hp the bar's scale is 0.25.
void Stats::SetHpMax() {
  // Written as a negation so that NaN is turned away along with zero and negatives, before the
  // division.
  if (!(hp > 0)) {
    logLine("Stats on \"" + gameObject()->name + "\": hp " + std::to_string(hp) +
            " cannot set the bar's scale; maxHp and the bar are left as they were");
    return;
  }
  coefHp = 1 / hp;
  maxHp = hp;
}

// Unlike SetHpMax this leaves coefHp alone, so the bar keeps its scale per hit point.
void Stats::SetMaxHp() { maxHp = hp; }

void Stats::DisarmCharacter() {
  if (Controll* c = bodyControl()) c->ReleaseWeapon();
}

}  // namespace rb
