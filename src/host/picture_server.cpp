/*
 * Runs a loopback HTTP responder on a thread of its own, started once the socket listens. Run
 * accepts one connection at a time and hands it to Answer, which reads the request head, checks
 * the name and sends a bare status or the file. The destructor shares the listening socket and the
 * stop flag with that thread, so the thread has to end before the socket closes.
 */
#include "host/picture_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace racer {

bool IsServablePictureName(const std::string& name) {
  // Exactly one dot, not in front, and no slash in the stem, so a name cannot hold a path. In
  // "ad_big.png" the dot is at 6; ".png" and "a.b.png" fail here.
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || name.find('.', dot + 1) != std::string::npos) return false;
  for (size_t i = 0; i < dot; ++i) {
    const char c = name[i];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  }
  const std::string ext = name.substr(dot + 1);
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}

PictureServer::PictureServer(std::string folder) : folder_(std::move(folder)) {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  // Each step needs the one before. Port 0 lets the system choose, and getsockname writes its
  // choice back into addr.
  if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 16) != 0 ||
      getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    Log::Error("desktop host: the ad picture server cannot listen on 127.0.0.1; sample ads have no pictures");
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
    return;
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Run(); });
}

PictureServer::~PictureServer() {
  stop_ = true;
  // Run sees the flag within 50 ms when idle, otherwise after the answer in hand.
  if (thread_.joinable()) thread_.join();
  if (listen_ >= 0) close(listen_);
}

std::string PictureServer::url() const {
  return listening() ? "http://127.0.0.1:" + std::to_string(port_) : std::string();
}

void PictureServer::Run() {
  while (!stop_) {
    pollfd p{listen_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    Answer(fd);
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }
}

namespace {

void Send(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, so the loop resumes at the offset. MSG_NOSIGNAL makes a
    // closed peer an error return instead of a process-ending SIGPIPE.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

void Status(int fd, const char* status) {
  Send(fd, std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

}  // namespace

void PictureServer::Answer(int fd) {
  ++requests_;
  // The request head only, at most 8 KiB, within 2 s.
  std::string request;
  char buf[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<size_t>(n));
  }
  std::istringstream line(request);
  std::string method, path;
  line >> method >> path;
  if (method != "GET") return Status(fd, "405 Method Not Allowed");
  const std::string name = path.size() > 1 && path[0] == '/' ? path.substr(1) : "";
  // A query counts as part of the name: "/a.png?x=1" gets a 404.
  if (!IsServablePictureName(name)) return Status(fd, "404 Not Found");
  std::ifstream in(folder_ + "/" + name, std::ios::binary);
  if (!in) return Status(fd, "404 Not Found");
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool png = name.ends_with(".png");
  Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(png ? "image/png" : "image/jpeg") +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace racer
