/*
 * Draws a centred ImGui window of fixed size and keeps the player's choice in map_ and night_. The
 * controls are drawn from those two fields and change them in the same call, so the caller can
 * read the choice as soon as Draw returns true.
 */
#include "apps/stackup/window/StartScreen.h"

#include <imgui.h>

#include <string>

#include "game/mission/MapTable.h"

namespace stackup::gl {

bool StartScreen::Draw(int width, int height) {
  const ImVec2 size{480, 460};
  ImGui::SetNextWindowPos({(static_cast<float>(width) - size.x) * 0.5f, (static_cast<float>(height) - size.y) * 0.5f});
  ImGui::SetNextWindowSize(size);
  ImGui::Begin("Stackup", nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
  ImGui::TextUnformatted("Single player: choose a map");
  ImGui::Separator();
  for (int i = 0; i < kMapCount; ++i) {
    // The copy gives Selectable the null-terminated text it needs.
    const std::string name(kMapTable[static_cast<std::size_t>(i)].sceneName);
    if (ImGui::Selectable(name.c_str(), map_ == i)) map_ = i;
  }
  ImGui::Separator();
  if (ImGui::RadioButton("Day", !night_)) night_ = false;
  ImGui::SameLine();
  if (ImGui::RadioButton("Night", night_)) night_ = true;
  ImGui::Spacing();
  const bool start = ImGui::Button("Start mission", {-1, 48});
  // ImGui reports the rectangle of the last item, so this must come before the help text.
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  startX_ = (lo.x + hi.x) * 0.5f;
  startY_ = (lo.y + hi.y) * 0.5f;
  ImGui::TextDisabled("WASD move, mouse look, Esc frees the cursor, F3 overlay, F12 screenshot");
  ImGui::End();
  return start;
}

}  // namespace stackup::gl
