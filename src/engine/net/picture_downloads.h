// Pictures fetched from web addresses (ad pictures and icons), as an engine
// facility: engine.Facility<PictureDownloads>().
//
// Transfers and decoding run on a worker thread; answers are handed out on
// the main thread in the frame's Input step, so game code never sees another
// thread. Only http and https are fetched, redirects included; a body over
// the size limit, a transfer over the time limit, an HTTP error or a picture
// that does not decode under the pixel limit gives an error line and no
// picture. Pictures are kept per address for the session. An answer for an
// object that has been destroyed meanwhile is dropped unseen.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/picture_decode.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace racer {

class Engine;

class PictureDownloads {
 public:
  struct Limits {
    size_t maxBytes = 4u << 20;
    double timeoutSeconds = 10;
    PictureLimits picture;
  };
  struct Result {
    std::string url;
    TexturePtr picture;  // null on failure
    std::string error;   // why, when there is no picture
  };
  using Done = std::function<void(const Result&)>;

  explicit PictureDownloads(Engine& engine);
  ~PictureDownloads();
  PictureDownloads(const PictureDownloads&) = delete;
  PictureDownloads& operator=(const PictureDownloads&) = delete;

  // For transfers started from now on.
  void SetLimits(const Limits& limits);
  const Limits& limits() const { return limits_; }

  // Asks for the picture at `url` for `owner`; `done` runs at a later frame's
  // Input step, unless the owner has been destroyed by then. A picture in the
  // cache or on its way is not fetched again.
  void Fetch(const Object* owner, const std::string& url, Done done);
  TexturePtr Cached(const std::string& url) const;
  // Transfers asked for and not yet handed out.
  size_t pending() const { return waiters_.size(); }

 private:
  struct Waiter {
    std::shared_ptr<Life> owner;
    Done done;
  };
  struct Job {
    std::string url;
    Limits limits;
  };
  void Work();
  Result Download(const Job& job);
  void HandOut();

  Engine& engine_;
  int system_ = 0;
  Limits limits_;
  std::map<std::string, TexturePtr> cache_;
  std::map<std::string, std::vector<Waiter>> waiters_;  // by address, main thread only
  std::vector<Result> readyNow_;                       // answered without a transfer

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Result> finished_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace racer
