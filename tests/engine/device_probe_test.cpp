/*
 * Runs InternetProbe against small servers on the local machine, so the results don't depend on an
 * outside network. start() either refuses an address at once or leaves the request to a worker,
 * and the caller then polls until the state is no longer Pending. The status and the detail text
 * are read after that.
 */
#include "engine/device/InternetProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

using State = InternetProbe::State;

// Every request answered "ok" with the chosen status, or, when silent, never answered.
struct TinyHttpServer : test::LoopbackServer {
  explicit TinyHttpServer(int status, bool silent = false) : LoopbackServer(status, "ok", silent) {}
};

// Polls as the game would, once a frame; the deadline only keeps a broken probe from
// hanging the test run.
State waitForAnswer(InternetProbe& probe) {
  // The steady clock is not moved by changes to the system time. When the deadline passes, the
  // last state, Pending, is returned and fails the caller's check.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  State s = probe.poll();
  while (s == State::Pending && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s = probe.poll();
  }
  return s;
}

TEST(InternetProbe, ReachableOnlyFor2xxStatuses) {
  struct Case {
    int status;
    State expect;
  };
  // 199 and 299 sit at the edges of the accepted range. A 302 counts as unreachable and its status
  // is reported as it came, so the redirect is not followed.
  const Case cases[] = {{200, State::Reachable},   {204, State::Reachable},
                        {299, State::Reachable},   {302, State::Unreachable},
                        {404, State::Unreachable}, {500, State::Unreachable},
                        {199, State::Unreachable}};
  for (const Case& c : cases) {
    TinyHttpServer server(c.status);
    // Stops here if the server got no port, as the address would lead nowhere.
    ASSERT_GT(server.port(), 0);
    InternetProbe probe;
    EXPECT_EQ(probe.poll(), State::Idle);
    ASSERT_TRUE(probe.start(server.url(), 5));
    EXPECT_EQ(waitForAnswer(probe), c.expect) << c.status << ": " << probe.detail();
    EXPECT_EQ(probe.httpStatus(), c.status);
    // One start makes one request, even when the answer is an error status.
    EXPECT_EQ(server.requests(), 1) << c.status;
  }
}

TEST(InternetProbe, SilentServerTimesOut) {
  TinyHttpServer server(200, /*silent=*/true);
  InternetProbe probe;
  ASSERT_TRUE(probe.start(server.url(), 0.5));
  // Polling right after the start returns at once and does not wait for the answer.
  EXPECT_EQ(probe.poll(), State::Pending);
  EXPECT_EQ(waitForAnswer(probe), State::Unreachable);
  // Status 0 means that no HTTP answer arrived.
  EXPECT_EQ(probe.httpStatus(), 0);
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(probe.detail().find("imed out"), std::string::npos) << probe.detail();
}

TEST(InternetProbe, RefusedConnectionIsUnreachable) {
  int port = 0;
  {
    // The inner scope ends the server before the probe starts, so nothing listens on that port and
    // the connection is refused.
    TinyHttpServer gone(200);  // takes a free port, then gives it back
    port = gone.port();
  }
  InternetProbe probe;
  ASSERT_TRUE(probe.start("http://127.0.0.1:" + std::to_string(port) + "/", 5));
  EXPECT_EQ(waitForAnswer(probe), State::Unreachable);
  EXPECT_EQ(probe.httpStatus(), 0);
}

TEST(InternetProbe, OneProbeAtATimeThenAgain) {
  TinyHttpServer silent(200, true);
  TinyHttpServer ok(204);
  InternetProbe probe;
  ASSERT_TRUE(probe.start(silent.url(), 0.5));
  EXPECT_FALSE(probe.start(ok.url(), 5)) << "the first probe is still pending";
  EXPECT_EQ(waitForAnswer(probe), State::Unreachable);
  // The refused start sent nothing to the second server and did not disturb the probe under way.
  EXPECT_EQ(ok.requests(), 0);

  // A finished probe can be started again, and the new result replaces the old status of 0.
  ASSERT_TRUE(probe.start(ok.url(), 5));
  EXPECT_EQ(waitForAnswer(probe), State::Reachable);
  EXPECT_EQ(probe.httpStatus(), 204);
}

TEST(InternetProbe, AddressesThatAreNotWebPagesAreRefusedAtOnce) {
  setLogEcho(false);
  for (const char* url : {"", "ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1:80", "http://"}) {
    takeLogLines();
    InternetProbe probe;
    EXPECT_FALSE(probe.start(url, 1)) << url;
    // A refused address leaves the probe Unreachable and not Idle, so a caller that ignores the
    // result of start() and just polls still gets an answer.
    EXPECT_EQ(probe.poll(), State::Unreachable) << url;
    EXPECT_EQ(takeLogLines().size(), 1u) << url;
  }
}

TEST(InternetProbe, CancelAndDestroyWhilePending) {
  TinyHttpServer server(200, true);
  {
    InternetProbe probe;
    ASSERT_TRUE(probe.start(server.url(), 60));
    probe.cancel();
    // The probe's own timeout of 60 s is longer than the 30 s that waitForAnswer allows, so only
    // the cancel can end it in time.
    EXPECT_EQ(waitForAnswer(probe), State::Unreachable);
    EXPECT_EQ(probe.detail(), "cancelled");
  }
  // Held by pointer so that the test can destroy it at a chosen moment, with the request still
  // pending.
  auto pending = std::make_unique<InternetProbe>();
  ASSERT_TRUE(pending->start(server.url(), 60));
  EXPECT_EQ(pending->poll(), State::Pending);
  pending.reset();  // joins the worker; a thread left running would end the program here
}

}  // namespace
}  // namespace rb
