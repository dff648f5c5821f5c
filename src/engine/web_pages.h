// Opening a web address in the device's browser, as a device service:
// engine.Facility<WebPages>().Open(url). Only http and https addresses are
// opened. The window installs the platform's opener (the desktop's system
// browser); without one (headless runs, tests) the address is only logged.
// Either way it is kept in `opened()`, for tests and automation.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace racer {

class Engine;

class WebPages {
 public:
  // True when the page was handed to the browser; else false and why.
  using Opener = std::function<bool(const std::string& url, std::string& error)>;

  explicit WebPages(Engine&) {}
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  // False (with an error line) for an address that is not http(s) or that
  // the browser refused.
  bool Open(const std::string& url);
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  Opener opener_;
  std::vector<std::string> opened_;
};

// Whether `url` is an absolute http or https address with a host.
bool IsWebAddress(const std::string& url);

}  // namespace racer
