/*
 * Carries command lines from stdin and a Unix socket to an answer function and writes each answer
 * back to where its line came from. After setup through listen and addStdio, the owner calls serve
 * repeatedly; one call polls the open descriptors once, reads at most one chunk from each ready
 * stream and answers the whole lines gathered so far. Unfinished lines wait in a buffer per
 * channel, so a command may arrive in pieces.
 */
#include "engine/driver/DriverChannels.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rb {
namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr size_t kMaxLine = 1 << 20;  // longer lines are refused unread

// The path must leave room for the closing zero byte, which the memset has already put there. With
// the 108-byte sun_path of Linux, 107 bytes is the longest path that passes.
bool fillAddress(const std::string& path, sockaddr_un& addr, std::string* error) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    if (error) *error = "--drive-socket: the path must be 1 to " + std::to_string(sizeof addr.sun_path - 1) + " bytes long";
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  return true;
}

// Whether some process still accepts connections at the socket.
bool someoneListens(const sockaddr_un& addr) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return answered;
}

// One call may take only part of the bytes, so the loop goes on from done: if 4 of 10 go out, the
// next turn offers 6. Sockets use send for its MSG_NOSIGNAL, which turns a vanished peer into a
// false return instead of a SIGPIPE.
bool writeAll(int fd, const std::string& bytes, bool socket) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                             : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

DriverChannels::~DriverChannels() { closeAll(); }

bool DriverChannels::listen(const std::string& path, std::string* error) {
  sockaddr_un addr;
  if (!fillAddress(path, addr, error)) return false;
  struct stat st;
  // lstat looks at the link itself, so a symbolic link counts as not a socket and is left alone.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      if (error) *error = "--drive-socket: " + path + " exists and is not a socket; not replacing it";
      return false;
    }
    if (someoneListens(addr)) {
      if (error) *error = "--drive-socket: another process is listening at " + path;
      return false;
    }
    ::unlink(path.c_str());  // left behind by a process that is gone
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::string("--drive-socket: no socket: ") + std::strerror(errno);
    return false;
  }
  // Only this user may drive the game: the socket is made with no rights for others.
  const mode_t old = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, 4) != 0) {
    if (error) *error = "--drive-socket: cannot listen at " + path + ": " + std::strerror(errno);
    ::close(fd);
    // Only a file that this bind made is removed; after a failed bind, whatever is at the path
    // came from elsewhere.
    if (bound) ::unlink(path.c_str());
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  listenFd_ = fd;
  path_ = path;
  return true;
}

void DriverChannels::addStdio() { stdioOpen_ = true; }

void DriverChannels::closeAll() {
  for (const Client& c : clients_) ::close(c.fd);
  clients_.clear();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(path_.c_str());
  }
}

void DriverChannels::acceptClients() {
  // The listening socket is non-blocking, so accept4 fails once the queue is empty, and that ends
  // the loop.
  while (listenFd_ >= 0) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;  // none waiting (or a client that left before we looked)
    clients_.push_back({fd, {}});
  }
}

bool DriverChannels::readInto(int fd, std::string& pending) {
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  // An interrupted or empty read leaves the stream open; other errors count as the peer having
  // gone.
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  pending.append(buf, static_cast<size_t>(n));
  return true;
}

// Answered lines are erased together at the end: from "a\nb" it answers a and keeps b. Once stop()
// holds, the remaining lines stay in pending unanswered.
void DriverChannels::answerLines(std::string& pending, int outFd, const Answer& answer,
                                 const std::function<bool()>& stop) {
  size_t start = 0;
  for (size_t nl; !stop() && (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = pending.substr(start, nl - start);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    writeAll(outFd, answer(line) + "\n", outFd != kStdout);
  }
  pending.erase(0, start);
  if (pending.size() > kMaxLine) {
    writeAll(outFd, R"({"error":"the line is longer than 1 MB","ok":false})" "\n", outFd != kStdout);
    pending.clear();
  }
}

void DriverChannels::serve(int timeoutMs, const Answer& answer, const std::function<bool()>& stop) {
  std::vector<pollfd> fds;
  if (stdioOpen_) fds.push_back({kStdin, POLLIN, 0});
  if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
  for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
  if (fds.empty()) return;
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  for (const pollfd& p : fds) {
    if (stop()) return;
    if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
    if (p.fd == listenFd_) {
      acceptClients();
    } else if (p.fd == kStdin && stdioOpen_) {
      const bool more = readInto(kStdin, stdinPending_);
      if (!more && !stdinPending_.empty()) stdinPending_ += '\n';  // the last line had no newline
      answerLines(stdinPending_, kStdout, answer, stop);
      // A stream at its end stays readable, so polling it further would make every wait return at
      // once.
      if (!more) stdioOpen_ = false;
    } else {
      // Found by descriptor, because erasing another client earlier in this pass shifts the
      // indexes.
      for (size_t i = 0; i < clients_.size(); ++i) {
        if (clients_[i].fd != p.fd) continue;
        const bool more = readInto(p.fd, clients_[i].pending);
        if (!more && !clients_[i].pending.empty()) clients_[i].pending += '\n';
        answerLines(clients_[i].pending, p.fd, answer, stop);
        if (!more) {
          ::close(p.fd);
          clients_.erase(clients_.begin() + static_cast<long>(i));
        }
        break;
      }
    }
  }
}

}  // namespace rb
