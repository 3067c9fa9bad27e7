#pragma once
// Is the internet there? One web request on a worker thread; the main thread polls for the
// answer and never waits. Reachable means an HTTP status of 200..299 (a 204 page and a 200
// page count the same); any other status, a redirect, a failed connection or the time-out
// is Unreachable.
#include <atomic>
#include <string>
#include <thread>

namespace rb {

class InternetProbe {
public:
  enum class State { Idle, Pending, Reachable, Unreachable };
  static constexpr double kDefaultTimeoutSeconds = 5;

  InternetProbe() = default;
  // Stops a pending request and joins its thread: at most about a second, never longer
  // than the time-out.
  ~InternetProbe();
  InternetProbe(const InternetProbe&) = delete;
  InternetProbe& operator=(const InternetProbe&) = delete;

  // Starts a request to url that gives up after timeoutSeconds (a time-out that is not a
  // positive number means kDefaultTimeoutSeconds; at most 120). Returns false while an
  // earlier probe is still pending (it carries on), or when url is not http or https: then
  // the state is Unreachable at once and a log line says why. Without libcurl on the machine
  // the probe ends Unreachable and detail() says so.
  bool start(const std::string& url, double timeoutSeconds = kDefaultTimeoutSeconds);
  // Where the latest probe stands; never blocks.
  State poll();
  // Asks a pending request to stop; it ends as Unreachable soon after.
  void cancel() { cancel_ = true; }

  // The HTTP status of the finished probe, 0 when there was no answer (or still pending).
  int httpStatus() const;
  // What went wrong or right, for the log; "" while pending.
  std::string detail() const;
  // True when the finished probe could not even be made because libcurl cannot be used here:
  // every later probe of this run fails the same way.
  bool withoutLibrary() const { return state_.load() != State::Pending && withoutLibrary_; }
  // The first kBodyKeep bytes of the answer's body; "" while pending or without an answer.
  std::string body() const;
  static constexpr size_t kBodyKeep = 1024;

private:
  void run(std::string url, long timeoutMs);
  void finish(State state, int status, std::string detail, bool withoutLibrary = false);
  void joinWorker();

  std::thread worker_;
  std::atomic<State> state_{State::Idle};
  std::atomic<bool> cancel_{false};
  int status_ = 0;      // written by the worker before state_ leaves Pending
  std::string detail_;  // likewise
  bool withoutLibrary_ = false;  // likewise
  std::string body_;    // filled by the worker while pending
};

const char* toString(InternetProbe::State state);

}  // namespace rb
