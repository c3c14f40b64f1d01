#pragma once
// The application as the game sees it: open a web link, quit. Headless nothing leaves the
// process; the requests are recorded for the program and for tests.
#include <string>
#include <string_view>
#include <vector>

namespace stackup {

class Log;

class Application {
 public:
  explicit Application(Log& log) : log_(&log) {}

  // Ask the system browser to open `url` (recorded and logged; headless nothing opens).
  void OpenURL(std::string_view url);
  // Every link asked for, oldest first.
  const std::vector<std::string>& openedUrls() const { return urls_; }
  // Ask the program to end after this frame.
  void Quit();
  bool quitRequested() const { return quit_; }

 private:
  Log* log_;
  std::vector<std::string> urls_;
  bool quit_ = false;
};

}  // namespace stackup
