/*
 * Records every link request in order and latches the quit request, logging only the first quit.
 */
#include "engine/ui/Application.h"

#include "engine/core/Log.h"

namespace stackup {

void Application::OpenURL(std::string_view url) {
  urls_.emplace_back(url);
  log_->Info("Application: open URL " + std::string(url));
}

void Application::Quit() {
  if (!quit_) log_->Info("Application: quit requested");
  quit_ = true;
}

}  // namespace stackup
