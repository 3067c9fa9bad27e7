#pragma once
// Sits on text objects where a language switch would act: it reads the device's language and
// leaves the text as authored. In the start-up scene "firstScene" it also hands over to the
// scene at position 1 of the scene list and reports the first start-up once.
#include <string>

#include "engine/core/Component.h"

namespace rb {

class translateLanguages : public Component {
  RB_COMPONENT(translateLanguages)
public:
  std::string rus;       // another wording, carried and never shown
  bool canvass = false;  // the text is an interface widget, not a world label

  void start() override;

  const std::string& languageRead() const { return language; }

private:
  std::string language;
};

}  // namespace rb
