// A small HTTP server on the loopback interface that hands out pictures
// from one asset folder, so that the desktop host's sample ads reach the game
// through the same download path as a phone's (a web address, libcurl, the
// decoder). It listens on 127.0.0.1 only, on a port the system picks, and
// answers GET /<name>.png or .jpg for plain file names in its folder;
// anything else is a 404. One thread; every answer closes its connection.
#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace racer {

class PictureServer {
 public:
  // Serves the files of `folder`. Not listening (url() empty, an error
  // line) when no socket can be had.
  explicit PictureServer(std::string folder);
  ~PictureServer();
  PictureServer(const PictureServer&) = delete;
  PictureServer& operator=(const PictureServer&) = delete;

  bool listening() const { return port_ != 0; }
  // "http://127.0.0.1:<port>", or "" when not listening.
  std::string url() const;
  int requests() const { return requests_; }

 private:
  void Run();
  void Answer(int fd);

  std::string folder_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// Whether `name` is a plain picture file name ("ad_big.png"): letters,
// digits, '_', '-' and one dot before "png", "jpg" or "jpeg".
bool IsServablePictureName(const std::string& name);

}  // namespace racer
