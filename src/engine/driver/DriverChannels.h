#pragma once
// Where driver commands come from: stdin (answers on stdout) and, when asked, a Unix socket at a
// path (answers on the same connection). Every channel speaks the same line protocol; a
// session may have several socket clients, one after another or at once.
#include <functional>
#include <string>
#include <vector>

namespace rb {

class DriverChannels {
public:
  using Answer = std::function<std::string(const std::string& line)>;

  DriverChannels() = default;
  ~DriverChannels();  // closes every connection and removes the socket file
  DriverChannels(const DriverChannels&) = delete;
  DriverChannels& operator=(const DriverChannels&) = delete;

  // Listens at path (readable and writable by this user only). Refuses a path that exists and
  // is not a socket, and a socket that another process still answers on; a socket file left by
  // a process that is gone is replaced.
  bool listen(const std::string& path, std::string* error);
  const std::string& socketPath() const { return path_; }
  // Takes stdin and stdout as one more channel.
  void addStdio();

  // Waits up to timeoutMs (0: only looks; -1: until something arrives) for input, then answers
  // every whole line that has come in, until stop() holds. Blank lines get no answer.
  void serve(int timeoutMs, const Answer& answer, const std::function<bool()>& stop);
  // False once no channel can bring another command (stdin ended and no socket).
  bool open() const { return listenFd_ >= 0 || stdioOpen_; }

private:
  struct Client {
    int fd;
    std::string pending;  // bytes after the last whole line
  };

  void acceptClients();
  // Reads what is there; false when the peer has gone.
  bool readInto(int fd, std::string& pending);
  void answerLines(std::string& pending, int outFd, const Answer& answer, const std::function<bool()>& stop);
  void closeAll();

  std::string path_;
  int listenFd_ = -1;
  bool stdioOpen_ = false;
  std::string stdinPending_;
  std::vector<Client> clients_;
};

}  // namespace rb
