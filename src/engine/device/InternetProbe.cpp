#include "engine/device/InternetProbe.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace rb {
namespace {

// Keeps the start of the body and takes the rest without keeping it.
size_t keepBodyStart(char* data, size_t size, size_t count, void* body) {
  auto* kept = static_cast<std::string*>(body);
  const size_t n = size * count;
  if (kept->size() < InternetProbe::kBodyKeep) kept->append(data, std::min(n, InternetProbe::kBodyKeep - kept->size()));
  return n;
}

int onProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(cancel)->load() ? 1 : 0;  // non-zero aborts
}

}  // namespace

InternetProbe::~InternetProbe() {
  cancel_ = true;
  joinWorker();
}

void InternetProbe::joinWorker() {
  if (worker_.joinable()) worker_.join();
}

bool InternetProbe::start(const std::string& url, double timeoutSeconds) {
  if (state_ == State::Pending) return false;
  joinWorker();  // a finished worker: returns at once
  if (!Device::isWebAddress(url)) {
    logLine("internet probe: '" + url.substr(0, 200) + "' is not an http or https address");
    status_ = 0;
    detail_ = "not an http or https address";
    state_ = State::Unreachable;
    return false;
  }
  if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) timeoutSeconds = kDefaultTimeoutSeconds;
  const long timeoutMs = std::lround(std::min(timeoutSeconds, 120.0) * 1000);

  // Global set-up is not safe to race with other threads, so it happens here, once.
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  cancel_ = false;
  status_ = 0;
  detail_.clear();
  body_.clear();
  state_ = State::Pending;
  worker_ = std::thread(&InternetProbe::run, this, url, timeoutMs);
  return true;
}

InternetProbe::State InternetProbe::poll() {
  const State s = state_.load();
  if (s != State::Pending) joinWorker();
  return s;
}

int InternetProbe::httpStatus() const { return state_.load() == State::Pending ? 0 : status_; }

std::string InternetProbe::detail() const {
  return state_.load() == State::Pending ? std::string() : detail_;
}

std::string InternetProbe::body() const { return state_.load() == State::Pending ? std::string() : body_; }

void InternetProbe::finish(State state, int status, std::string detail) {
  status_ = status;
  detail_ = std::move(detail);
  state_ = state;  // publishes status_ and detail_ to the main thread
}

// On the worker thread: no logging here, the log belongs to the main thread.
void InternetProbe::run(std::string url, long timeoutMs) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    finish(State::Unreachable, 0, "libcurl could not start a request");
    return;
  }
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a portal's redirect is no internet
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Ragblade");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBodyStart);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body_);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancel_);

  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  if (rc != CURLE_OK) {
    const std::string why = rc == CURLE_ABORTED_BY_CALLBACK ? "cancelled"
                          : error[0]                        ? error
                                                            : curl_easy_strerror(rc);
    finish(State::Unreachable, static_cast<int>(status), why);
  } else if (status >= 200 && status <= 299) {
    finish(State::Reachable, static_cast<int>(status), "HTTP " + std::to_string(status));
  } else {
    finish(State::Unreachable, static_cast<int>(status), "HTTP " + std::to_string(status));
  }
}

const char* toString(InternetProbe::State state) {
  switch (state) {
    case InternetProbe::State::Idle: return "idle";
    case InternetProbe::State::Pending: return "pending";
    case InternetProbe::State::Reachable: return "reachable";
    case InternetProbe::State::Unreachable: return "unreachable";
  }
  return "?";
}

}  // namespace rb
