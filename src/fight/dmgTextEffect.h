#pragma once
// A floating number: appears at 80 % of its size, swells to 110 %, settles at 100 %, then
// fades out and removes its object. Disabled on the templates; enabling it on a copy starts it.
#include "engine/core/Component.h"

namespace rb {

class TextMesh;

class dmgTextEffect : public Component {
  RB_COMPONENT(dmgTextEffect)
public:
  void start() override;
  void update() override;

  // Drawn above every fighter part, weapon, bar and arrow.
  static constexpr int kFrontOrder = 60;
  // The smallest character height that reads at the phone's zoom, and the outline's share of it.
  static constexpr float kMinSize = 0.8f;
  static constexpr float kOutlineShare = 0.1f;

  int phase() const { return step; }
  float opacity() const { return timer2; }

private:
  void grow(float s, float d);
  void shrinkAndFade(float s, float d, float dt);
  void setUniformScale(float s);
  void lookBold(TextMesh& text) const;

  float timer = 0;
  float speed = 1.5f;
  float start_x = 1;
  int step = 0;
  float timer2 = 1;
};

}  // namespace rb
