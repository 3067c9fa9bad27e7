#include "services/device/CheckInternet.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/device/InternetProbe.h"
#include "engine/platform/Platform.h"
#include "services/device/Connectivity.h"

namespace rb {

RB_REGISTER(CheckInternet) {
  t.field("timer", &CheckInternet::timer)
      .field("InternetStatus", &CheckInternet::InternetStatus)
      .op("GetHtmlFromUri", &CheckInternet::GetHtmlFromUri);
}

CheckInternet::CheckInternet() : probe_(std::make_unique<InternetProbe>()) {}

// Defined here because the header only declares InternetProbe, and unique_ptr needs the full type
// to delete it.
CheckInternet::~CheckInternet() = default;

std::string CheckInternet::htmlFromAnswer(int status, std::string_view body) {
  if (status < 200 || status >= 299) return "";
  std::string html(kHtmlLength, '\0');
  // A 5-character body leaves 75 places at '\0'. Even an empty body gives a text of length 80, so
  // it still counts as online in collectAnswer.
  body.substr(0, kHtmlLength).copy(html.data(), kHtmlLength);
  return html;
}

void CheckInternet::collectAnswer() {
  if (!awaiting_) return;
  const InternetProbe::State s = probe_->poll();
  if (s == InternetProbe::State::Pending) return;
  awaiting_ = false;
  // The platform counts 200..299 as reachable; the game's own range ends at 298.
  html_ = s == InternetProbe::State::Reachable ? htmlFromAnswer(probe_->httpStatus(), probe_->body()) : "";
  InternetStatus = !html_.empty();
  connectivity::setOnline(InternetStatus);
  // Being offline is ordinary and not logged; a probe that can never work is, once.
  if (probe_->withoutLibrary() && !toldWithoutLibrary_) {
    logLine("CheckInternet: no connection (" + probe_->detail() + "); the game counts as offline");
    toldWithoutLibrary_ = true;
  }
}

void CheckInternet::update() {
  // Comes first so that a finished answer is taken before a new request reuses the probe.
  collectAnswer();
  timer -= engine().time().deltaTime();
  if (timer < 0) {
    timer = kProbeSeconds;
    GetHtmlFromUri(platform().settings.getString("url.probe"));
  }
}

std::string CheckInternet::GetHtmlFromUri(std::string resource) {
  // While a request is out, the new resource is ignored, not queued.
  if (probe_->poll() != InternetProbe::State::Pending) {
    // An address that is not http or https is answered at once, as no connection.
    probe_->start(resource, platform().settings.getFloat("probe.timeoutSeconds", InternetProbe::kDefaultTimeoutSeconds));
    awaiting_ = true;
  }
  return html_;
}

}  // namespace rb
