#include "engine/device/InternetProbe.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>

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

// libcurl is opened by the first probe's worker, not at process start: with its TLS, LDAP and
// Kerberos libraries it is about thirty shared objects that every start would otherwise load
// and relocate (some 10 ms here), and the main thread never waits for them.
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  std::string missing;  // why the library cannot be used; "" when it can
};

template <typename F>
bool bind(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

// Opened once and kept for the rest of the run. Global set-up is not safe to race with other
// threads using libcurl; only probe workers use it, and the first of them runs it here, once.
const Curl& curlLibrary() {
  static const Curl curl = [] {
    Curl c;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      c.missing = std::string("libcurl cannot be loaded: ") + (why ? why : "libcurl.so.4 not found");
      return c;
    }
    const bool all = bind(lib, "curl_global_init", c.globalInit) && bind(lib, "curl_easy_init", c.easyInit) &&
                     bind(lib, "curl_easy_setopt", c.easySetopt) && bind(lib, "curl_easy_perform", c.easyPerform) &&
                     bind(lib, "curl_easy_getinfo", c.easyGetinfo) && bind(lib, "curl_easy_cleanup", c.easyCleanup) &&
                     bind(lib, "curl_easy_strerror", c.easyStrerror);
    if (!all) c.missing = "libcurl.so.4 lacks the functions the probe needs";
    else if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.missing = "libcurl could not set itself up";
    return c;
  }();
  return curl;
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
    withoutLibrary_ = false;
    state_ = State::Unreachable;
    return false;
  }
  if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) timeoutSeconds = kDefaultTimeoutSeconds;
  const long timeoutMs = std::lround(std::min(timeoutSeconds, 120.0) * 1000);

  cancel_ = false;
  status_ = 0;
  detail_.clear();
  withoutLibrary_ = false;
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

void InternetProbe::finish(State state, int status, std::string detail, bool withoutLibrary) {
  status_ = status;
  detail_ = std::move(detail);
  withoutLibrary_ = withoutLibrary;
  state_ = state;  // publishes status_ and detail_ to the main thread
}

// On the worker thread: no logging here, the log belongs to the main thread.
void InternetProbe::run(std::string url, long timeoutMs) {
  const Curl& lib = curlLibrary();
  if (!lib.missing.empty()) {
    finish(State::Unreachable, 0, lib.missing, true);
    return;
  }
  CURL* curl = lib.easyInit();
  if (!curl) {
    finish(State::Unreachable, 0, "libcurl could not start a request");
    return;
  }
  char error[CURL_ERROR_SIZE] = {};
  lib.easySetopt(curl, CURLOPT_URL, url.c_str());
  lib.easySetopt(curl, CURLOPT_ERRORBUFFER, error);
  lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a portal's redirect is no internet
  lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easySetopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  lib.easySetopt(curl, CURLOPT_USERAGENT, "Ragblade");
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, keepBodyStart);
  lib.easySetopt(curl, CURLOPT_WRITEDATA, &body_);
  lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  lib.easySetopt(curl, CURLOPT_XFERINFODATA, &cancel_);

  const CURLcode rc = lib.easyPerform(curl);
  long status = 0;
  lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib.easyCleanup(curl);

  if (rc != CURLE_OK) {
    const std::string why = rc == CURLE_ABORTED_BY_CALLBACK ? "cancelled"
                          : error[0]                        ? error
                                                            : lib.easyStrerror(rc);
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
