// The picture download service against a real HTTP server on the loopback
// interface, started by the test: real sockets, real libcurl.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <jpeglib.h>  // after cstdio
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/net/picture_downloads.h"
#include "support/world.h"

namespace racer {
namespace {

// One thread per connection; every answer closes its connection.
class LoopbackServer {
 public:
  using Handler = std::function<void(int fd, const std::atomic<bool>& stop)>;

  // Port 0 lets the system pick a free port, and getsockname reads back which one it was. The
  // acceptor thread starts last, when the socket and port_ are ready for use.
  LoopbackServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 16) != 0)
      ADD_FAILURE() << "loopback server cannot listen";
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  // The order matters: stop_ ends the accept loop and is seen by handlers that watch it, the
  // acceptor is joined before connections_ is walked because it appends to that list, and the
  // listening socket is closed once nobody polls it.
  ~LoopbackServer() {
    stop_ = true;
    acceptor_.join();
    for (auto& t : connections_) t.join();
    close(listen_);
  }

  // Connection threads read routes_ without a lock, so routes are set before the first request
  // goes out.
  void Route(const std::string& path, Handler h) { routes_[path] = std::move(h); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Locked because connection threads count at the same time. A path that was never asked for
  // gives 0.
  int Requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return requests_[path];
  }

  // send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
  // turns a connection closed by the client into an error return; without it SIGPIPE could end the
  // whole test process.
  static void Send(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  // The handler holds its own copies of body and status, since it runs long after the arguments
  // are gone.
  static Handler Body(const std::string& body, const std::string& status = "200 OK") {
    return [body, status](int fd, const std::atomic<bool>&) {
      Send(fd, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body);
    };
  }
  static Handler Redirect(const std::string& to) {
    return [to](int fd, const std::atomic<bool>&) {
      Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };
  }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // Waits at most 20 ms at a time, so stop_ is noticed soon; a bare accept could block for
      // good and hang the destructor's join.
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  // Reads up to the blank line that ends the headers, then takes the first two words: GET /pic.png
  // HTTP/1.1 gives the path /pic.png. The request is counted before its handler runs, so one that
  // is cut off counts too.
  void Serve(int fd) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    std::istringstream line(request);
    std::string method, path;
    line >> method >> path;
    {
      std::lock_guard lock(mutex_);
      ++requests_[path];
    }
    auto it = routes_.find(path);
    if (it != routes_.end())
      it->second(fd, stop_);
    else
      Body("", "404 Not Found")(fd, stop_);
    // For an answer without a Content-Length, such as /big.png, closing the connection is what
    // marks the end of the body.
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // the acceptor's alone until the end
  std::map<std::string, Handler> routes_;
  // Guards requests_ only.
  std::mutex mutex_;
  std::map<std::string, int> requests_;
};

// Goes through a temporary file because EncodePng writes to a path. The pixels take four bytes
// each, so rgbaTopFirst must hold w * h * 4 bytes: 128 for an 8x4 picture.
std::string PngBytes(int w, int h, const std::vector<uint8_t>& rgbaTopFirst) {
  const auto file = std::filesystem::temp_directory_path() / ("racer-net-" + std::to_string(getpid()) + ".png");
  std::string error;
  EXPECT_TRUE(EncodePng(file.string(), w, h, rgbaTopFirst.data(), error)) << error;
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return bytes;
}

// Compresses a plain grey picture in memory with libjpeg, handing it the same row again for each
// scanline.
std::string JpegBytes(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets out and size; the buffer belongs to the caller,
  // hence the free below once the bytes are copied.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that has to be set before this call.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3, 200);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&c);
  free(out);
  return bytes;
}

class PictureDownloadTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    // An 8x4 picture: the top row red, the rest blue.
    std::vector<uint8_t> px(8 * 4 * 4);
    for (int i = 0; i < 8 * 4; ++i) {
      // Pixels 0 to 7 are the top row of eight; pixel 8 starts the second row and is blue.
      const bool top = i < 8;
      px[i * 4 + 0] = top ? 255 : 0;
      px[i * 4 + 2] = top ? 0 : 255;
      px[i * 4 + 3] = 255;
    }
    png_ = PngBytes(8, 4, px);
    server_.Route("/pic.png", LoopbackServer::Body(png_));
    server_.Route("/pic.jpg", LoopbackServer::Body(JpegBytes(16, 8)));
    server_.Route("/moved.png", LoopbackServer::Redirect(server_.Url("/pic.png")));
    // Leads from http to a local file, a change of scheme the service has to refuse.
    server_.Route("/to-file.png", LoopbackServer::Redirect("file:///etc/hostname"));
    server_.Route("/truncated.png", LoopbackServer::Body(png_.substr(0, png_.size() / 2)));
    server_.Route("/not-a-picture.png", LoopbackServer::Body("<html>hello</html>"));
    // Small on the wire, 4 Mpx when unpacked.
    server_.Route("/bomb.png", LoopbackServer::Body(PngBytes(2048, 2048, std::vector<uint8_t>(2048 * 2048 * 4))));
    // No length in advance: the body is cut off while it streams in.
    server_.Route("/big.png", [](int fd, const std::atomic<bool>&) {
      LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(200 * 1024, 'x'));
    });
    // Sends its body after 3 s, unless the client hangs up first.
    server_.Route("/slow.png", [this](int fd, const std::atomic<bool>& stop) {
      LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n");
      // 300 rounds of up to 10 ms make the 3 s. A readable socket whose recv returns 0 or less
      // means the client has closed the connection.
      for (int i = 0; i < 300 && !stop; ++i) {
        pollfd p{fd, POLLIN, 0};
        char c;
        if (poll(&p, 1, 10) > 0 && recv(fd, &c, 1, 0) <= 0) {
          slowHungUp_ = true;
          return;
        }
      }
      LoopbackServer::Send(fd, "late");
    });

    PictureDownloads::Limits limits;
    // Each limit lies below what one route delivers: 64 KiB against the 200 KiB of /big.png, 0.3 s
    // against the 3 s of /slow.png, and 1048576 pixels against the 4194304 of /bomb.png.
    limits.maxBytes = 64 * 1024;
    limits.timeoutSeconds = 0.3;
    limits.picture.maxPixels = 1024 * 1024;
    downloads().SetLimits(limits);
  }

  PictureDownloads& downloads() { return engine().Facility<PictureDownloads>(); }

  // Runs frames until every answer is out (real time passes for the worker).
  void Settle() {
    // The deadline makes a transfer that never finishes fail the test instead of hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (downloads().pending() > 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      RunFrames(1);
    }
    ASSERT_EQ(downloads().pending(), 0u) << "downloads did not finish";
  }

  // Turns the callback into a return value by running frames until nothing is pending. The count
  // catches an answer that is missing or given twice.
  PictureDownloads::Result FetchNow(const std::string& url) {
    PictureDownloads::Result got;
    int calls = 0;
    downloads().Fetch(nullptr, url, [&](const PictureDownloads::Result& r) {
      got = r;
      ++calls;
    });
    Settle();
    EXPECT_EQ(calls, 1) << url;
    return got;
  }

  // Declared before server_ and so destroyed after it: the server's destructor joins the threads
  // whose handler writes this flag.
  std::atomic<bool> slowHungUp_{false};
  LoopbackServer server_;
  std::string png_;
};

TEST_F(PictureDownloadTest, PicturesArriveDecodedAndFailuresSayWhy) {
  auto png = FetchNow(server_.Url("/pic.png"));
  ASSERT_TRUE(png.picture) << png.error;
  EXPECT_EQ(png.picture->width, 8);
  EXPECT_EQ(png.picture->height, 4);
  // First row at the bottom: the red top row is the last one in memory.
  EXPECT_EQ(png.picture->rgba[(3 * 8) * 4 + 0], 255);
  // Byte 2 is the blue of the first pixel in memory, which belongs to the bottom row.
  EXPECT_EQ(png.picture->rgba[0 + 2], 255);

  auto jpg = FetchNow(server_.Url("/pic.jpg"));
  ASSERT_TRUE(jpg.picture) << jpg.error;
  EXPECT_EQ(jpg.picture->width, 16);
  EXPECT_EQ(jpg.picture->height, 8);
  // Four bytes per pixel, although the JPEG itself has three channels.
  EXPECT_EQ(jpg.picture->rgba.size(), 16u * 8 * 4);

  auto moved = FetchNow(server_.Url("/moved.png"));
  EXPECT_TRUE(moved.picture) << "an http redirect is followed: " << moved.error;

  struct Case {
    std::string url, error;
  } failures[] = {
      {server_.Url("/missing.png"), "HTTP status 404"},
      {server_.Url("/slow.png"), "no answer within"},
      {server_.Url("/big.png"), "larger than 65536 bytes"},
      {server_.Url("/to-file.png"), "not http or https"},
      {server_.Url("/bomb.png"), "2048x2048 is over the limit"},
      {server_.Url("/truncated.png"), "read beyond end of data"},
      {server_.Url("/not-a-picture.png"), "not a PNG or JPEG"},
      {"file:///etc/hostname", "only http and https"},
      {"ftp://127.0.0.1/pic.png", "only http and https"},
  };
  // The table holds only a telling part of each message, so it is searched for in the error; the
  // log line must carry the full text. A failed address must not count as cached.
  for (const Case& c : failures) {
    auto r = FetchNow(c.url);
    EXPECT_FALSE(r.picture) << c.url;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.url << ": " << r.error;
    EXPECT_TRUE(Logged("Picture download " + c.url + ": " + r.error, true)) << c.url;
    EXPECT_FALSE(downloads().Cached(c.url));
  }
}

TEST_F(PictureDownloadTest, OneTransferPerAddressForTheSession) {
  const std::string url = server_.Url("/pic.png");
  int answers = 0;
  // Counts only answers that bring a picture, so a failure would leave the total below three.
  auto count = [&](const PictureDownloads::Result& r) { answers += r.picture ? 1 : 0; };
  downloads().Fetch(nullptr, url, count);
  downloads().Fetch(nullptr, url, count);  // while the first is on its way
  Settle();
  downloads().Fetch(nullptr, url, count);  // from the cache
  Settle();
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(server_.Requests("/pic.png"), 1);
  EXPECT_TRUE(downloads().Cached(url));
}

TEST_F(PictureDownloadTest, AnswersComeInAFrameAndSkipDestroyedOwners) {
  GameObject* kept = engine().CreateObject("kept view");
  GameObject* gone = engine().CreateObject("gone view");
  bool keptAnswered = false, goneAnswered = false;
  downloads().Fetch(kept, server_.Url("/pic.png"), [&](const PictureDownloads::Result&) { keptAnswered = true; });
  downloads().Fetch(gone, server_.Url("/pic.jpg"), [&](const PictureDownloads::Result&) { goneAnswered = true; });
  // Destroyed straight after its fetch was started and before a frame has run, so its answer can
  // only come due when the owner is gone.
  engine().DestroyImmediate(gone);
  // Without frames nothing is handed out, however long the transfer takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(keptAnswered);
  Settle();
  EXPECT_TRUE(keptAnswered);
  EXPECT_FALSE(goneAnswered);
}

TEST_F(PictureDownloadTest, EngineEndCutsATransferShort) {
  PictureDownloads::Limits patient = downloads().limits();
  // With 60 s allowed, the time limit can't be what ends the transfer; only the shutdown is left
  // to do so.
  patient.timeoutSeconds = 60;
  downloads().SetLimits(patient);
  bool answered = false;
  downloads().Fetch(nullptr, server_.Url("/slow.png"), [&](const PictureDownloads::Result&) { answered = true; });
  // Gives the worker time to connect, so that there is a transfer under way to cut short.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Shutdown();
  EXPECT_FALSE(answered);
  // A worker that waited for the transfer would have let the body arrive.
  for (int i = 0; i < 200 && !slowHungUp_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The wait above lasts about 1 s at most (200 times 5 ms), well inside the 3 s the route holds
  // its body back, so a set flag means the client hung up early.
  EXPECT_TRUE(slowHungUp_);
}

}  // namespace
}  // namespace racer
