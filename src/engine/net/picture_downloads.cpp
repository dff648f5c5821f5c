/*
 * Fetches pictures on one worker thread and passes the answers to callbacks on the main thread.
 * Fetch records a waiter and queues a job, unless the answer is known at once; Work takes jobs one
 * at a time and Download turns each into a picture or an error. HandOut then collects both kinds
 * of answers, fills the cache and calls the waiters. The mutex guards the job queue, the finished
 * list and the stop flag, while the cache and waiters belong to the main thread and need no lock.
 */
#include "engine/net/picture_downloads.h"

#include <curl/curl.h>

#include <atomic>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

namespace {

bool WebAddress(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  return starts("http://") || starts("https://");
}

// Shared by both curl callbacks during one transfer. The two pointers refer to the downloader's
// own flag and mutex, which outlive it because the destructor joins the worker.
struct Transfer {
  std::string body;
  size_t maxBytes = 0;
  bool tooBig = false;
  const bool* stopping = nullptr;
  std::mutex* mutex = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body never exceeds the limit: with 100 bytes held, 30
  // arriving and a limit of 120, the block is refused. curl reports this only as a write error, so
  // the flag keeps the real cause.
  if (t.body.size() + n > t.maxBytes) {
    t.tooBig = true;
    return 0;  // ends the transfer
  }
  t.body.append(data, n);
  return n;
}

// Lets the engine's end cut a slow transfer short.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  std::lock_guard lock(*t.mutex);
  // A nonzero result makes curl abort the transfer.
  return *t.stopping ? 1 : 0;
}

}  // namespace

PictureDownloads::PictureDownloads(Engine& engine) : engine_(engine) {
  static std::once_flag curlInit;
  // curl's global setup runs once per process, however many downloaders are made, and before any
  // worker uses curl.
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  system_ = engine_.AddSystem(FrameStep::Input, "picture downloads", [this] { HandOut(); });
  worker_ = std::thread([this] { Work(); });
}

PictureDownloads::~PictureDownloads() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the worker cannot check the flag, miss the notification and then
    // sleep forever.
    stopping_ = true;
  }
  wake_.notify_all();
  // Waits until the worker has left Work, since it uses the members destroyed after this body.
  worker_.join();
  engine_.RemoveSystem(system_);
}

void PictureDownloads::SetLimits(const Limits& limits) { limits_ = limits; }

TexturePtr PictureDownloads::Cached(const std::string& url) const {
  auto it = cache_.find(url);
  return it == cache_.end() ? nullptr : it->second;
}

void PictureDownloads::Fetch(const Object* owner, const std::string& url, Done done) {
  // The first waiter for an address starts the work and later ones only join the list, so one
  // answer serves them all.
  auto& list = waiters_[url];
  list.push_back(Waiter{owner ? owner->life() : nullptr, std::move(done)});
  if (list.size() > 1) return;  // already on its way
  if (TexturePtr cached = Cached(url)) {
    // Even a cached picture goes through the queue, so `done` never runs inside Fetch.
    readyNow_.push_back(Result{url, cached, ""});
  } else if (!WebAddress(url)) {
    readyNow_.push_back(Result{url, nullptr, "only http and https addresses are fetched"});
  } else {
    {
      std::lock_guard lock(mutex_);
      // The job carries its own copy of the limits, so SetLimits cannot affect it later or race
      // with the worker.
      jobs_.push_back(Job{url, limits_});
    }
    wake_.notify_one();
  }
}

void PictureDownloads::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping wins over waiting jobs, which are abandoned.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock. OnProgress takes the same mutex, so holding it here would deadlock,
    // and Fetch would block for the whole transfer.
    Result r = Download(job);
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(r));
  }
}

PictureDownloads::Result PictureDownloads::Download(const Job& job) {
  Result r{job.url, nullptr, ""};
  Transfer t;
  t.maxBytes = job.limits.maxBytes;
  t.stopping = &stopping_;
  t.mutex = &mutex_;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
  // The redirect rule matters most: an answer must not send us to file://.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.limits.timeoutSeconds * 1000));
  // Rejects early when the server announces the size; OnBody covers bodies whose size is not known
  // in advance.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
  // Keeps curl from using signals for timeouts, which do not mix with threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // Progress reports are off by default, and OnProgress would not be called without this.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  // Tested first, because a body cut off by OnBody also carries a general curl error code.
  if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "larger than " + std::to_string(job.limits.maxBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = "no answer within " + std::to_string(job.limits.timeoutSeconds) + " s";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    r.error = "redirected to an address that is not http or https";
  } else if (code != CURLE_OK) {
    r.error = message[0] ? message : curl_easy_strerror(code);
  } else if (status >= 400) {
    // curl counts an HTTP error page as a successful transfer, so the status needs its own check.
    r.error = "HTTP status " + std::to_string(status);
  } else {
    r.picture = DecodePicture(t.body, job.limits.picture, r.error);
    if (r.picture) r.picture->name = job.url;
  }
  return r;
}

void PictureDownloads::HandOut() {
  std::vector<Result> ready;
  // Emptied before any callback runs: a callback may call Fetch, and its answer then waits for the
  // next frame.
  ready.swap(readyNow_);
  {
    std::lock_guard lock(mutex_);
    for (auto& r : finished_) ready.push_back(std::move(r));
    finished_.clear();
  }
  for (const Result& r : ready) {
    if (r.picture) {
      // Cached before the callbacks, so they can already find it. Failures are not cached, and a
      // later Fetch tries again.
      cache_[r.url] = r.picture;
    } else {
      Log::Error("Picture download " + r.url + ": " + r.error);
    }
    auto it = waiters_.find(r.url);
    if (it == waiters_.end()) continue;
    std::vector<Waiter> waiting = std::move(it->second);
    // Removed before the callbacks, so one that fetches the same address starts a new list instead
    // of changing the one being walked.
    waiters_.erase(it);
    for (const Waiter& w : waiting) {
      // Checked right before each call, as an earlier callback may have destroyed this owner.
      if (w.owner && !w.owner->alive) continue;
      if (w.done) Guarded("picture download", [&] { w.done(r); });
    }
  }
}

}  // namespace racer
