#pragma once
// Asks whether the internet is there: a probe of the "url.probe" address every 50 seconds of
// game time, the first on the first frame. The request runs in the background and the frame
// never waits; InternetStatus (and the game-wide connectivity the ads read) is written when
// the answer arrives.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace rb {

class InternetProbe;

class CheckInternet : public Component {
  RB_COMPONENT(CheckInternet)
public:
  static constexpr float kProbeSeconds = 50;
  static constexpr size_t kHtmlLength = 80;

  float timer = 0;
  bool InternetStatus = false;

  CheckInternet();
  ~CheckInternet() override;

  void update() override;
  // Starts a request to resource (unless one is still out) and answers the text of the last
  // answer that arrived: see htmlFromAnswer.
  std::string GetHtmlFromUri(std::string resource);

  // For a status of 200 up to 298, the first 80 characters of the body in an 80-character
  // text (places the body does not fill hold '\0'); for anything else "".
  static std::string htmlFromAnswer(int status, std::string_view body);

private:
  void collectAnswer();

  std::unique_ptr<InternetProbe> probe_;
  std::string html_;
  bool awaiting_ = false;  // a probe was started and its answer not yet taken
  bool toldWithoutLibrary_ = false;
};

}  // namespace rb
