#include "engine/device/InternetProbe.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace rb {
namespace {

using State = InternetProbe::State;

// A one-trick HTTP server on 127.0.0.1: every request gets the chosen status, or, when
// silent, the connection is accepted and never answered.
class TinyHttpServer {
public:
  explicit TinyHttpServer(int status, bool silent = false) : status_(status), silent_(silent) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    const int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0)
      return;
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listen_);
  }
  int port() const { return port_; }
  std::string url(const std::string& path = "/generate_204") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests() const { return requests_; }

private:
  void serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      ++requests_;
      if (silent_) {
        held_.push_back(fd);
        continue;
      }
      readRequest(fd);
      const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                " Test\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(fd);
    }
  }
  void readRequest(int fd) {
    std::string got;
    char buf[1024];
    for (int waits = 0; waits < 100 && got.find("\r\n\r\n") == std::string::npos; ++waits) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      got.append(buf, static_cast<size_t>(n));
    }
  }

  int status_;
  bool silent_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::vector<int> held_;
  std::thread thread_;
};

// Polls as the game would, once a frame; the deadline only keeps a broken probe from
// hanging the test run.
State waitForAnswer(InternetProbe& probe) {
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
  const Case cases[] = {{200, State::Reachable},   {204, State::Reachable},
                        {299, State::Reachable},   {302, State::Unreachable},
                        {404, State::Unreachable}, {500, State::Unreachable},
                        {199, State::Unreachable}};
  for (const Case& c : cases) {
    TinyHttpServer server(c.status);
    ASSERT_GT(server.port(), 0);
    InternetProbe probe;
    EXPECT_EQ(probe.poll(), State::Idle);
    ASSERT_TRUE(probe.start(server.url(), 5));
    EXPECT_EQ(waitForAnswer(probe), c.expect) << c.status << ": " << probe.detail();
    EXPECT_EQ(probe.httpStatus(), c.status);
    EXPECT_EQ(server.requests(), 1) << c.status;
  }
}

TEST(InternetProbe, SilentServerTimesOut) {
  TinyHttpServer server(200, /*silent=*/true);
  InternetProbe probe;
  ASSERT_TRUE(probe.start(server.url(), 0.5));
  EXPECT_EQ(probe.poll(), State::Pending);
  EXPECT_EQ(waitForAnswer(probe), State::Unreachable);
  EXPECT_EQ(probe.httpStatus(), 0);
  EXPECT_NE(probe.detail().find("imed out"), std::string::npos) << probe.detail();
}

TEST(InternetProbe, RefusedConnectionIsUnreachable) {
  int port = 0;
  {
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
  EXPECT_EQ(ok.requests(), 0);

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
    EXPECT_EQ(waitForAnswer(probe), State::Unreachable);
    EXPECT_EQ(probe.detail(), "cancelled");
  }
  auto pending = std::make_unique<InternetProbe>();
  ASSERT_TRUE(pending->start(server.url(), 60));
  EXPECT_EQ(pending->poll(), State::Pending);
  pending.reset();  // joins the worker; a thread left running would end the program here
}

}  // namespace
}  // namespace rb
