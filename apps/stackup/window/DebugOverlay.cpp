/*
 * Draws the debug window with ImGui and gathers the World's step timings for it. Toggle hands the
 * World a profile to fill while the window is shown; Draw has Summarise turn that profile into
 * averaged rows, then lists timings, render counts, log and object tree. While hidden, Draw
 * returns at once.
 */
#include "apps/stackup/window/DebugOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <functional>

#include "apps/stackup/window/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace stackup::gl {

namespace {

void ObjectTree(const Transform& t) {
  const GameObject& o = t.gameObject();
  const ImGuiTreeNodeFlags flags = t.childCount() == 0 ? ImGuiTreeNodeFlags_Leaf : 0;
  ImGui::PushStyleColor(ImGuiCol_Text, o.activeInHierarchy() ? ImVec4{1, 1, 1, 1} : ImVec4{0.55f, 0.55f, 0.55f, 1});
  // The object's address is the node's ID, so objects with the same name open and close
  // separately.
  const bool open = ImGui::TreeNodeEx(static_cast<const void*>(&o), flags, "%s  [%s, %zu components]", o.name().c_str(),
                                      o.tag().c_str(), o.components().size());
  // Popped before the early return, or a closed node would leave its colour on the stack.
  ImGui::PopStyleColor();
  if (!open) return;
  for (const Transform* c : t.children()) ObjectTree(*c);
  ImGui::TreePop();
}

}  // namespace

void DebugOverlay::Toggle(World& world) {
  shown_ = !shown_;
  // Starts the average afresh, so frames from before the switch don't count.
  profile_.Reset();
  world.SetProfile(shown_ ? &profile_ : nullptr);
}

// Averages over at least 60 frames so the figures can be read: 0.12 s in a phase over 60 frames
// shows as 2 ms. Until then the previous rows stay, and the early return also rules out dividing
// by zero frames.
void DebugOverlay::Summarise() {
  constexpr std::uint64_t kFramesPerSummary = 60;
  if (profile_.frames < kFramesPerSummary) return;
  const double perFrameMs = 1000.0 / static_cast<double>(profile_.frames);
  phases_.clear();
  for (std::size_t i = 0; i < profile_.phase.size(); ++i)
    phases_.emplace_back(FramePhaseName(static_cast<FramePhase>(i)), profile_.phase[i] * perFrameMs);
  classes_.clear();
  for (const auto& [type, seconds] : profile_.updateByClass) classes_.emplace_back(ProfileClassName(type), seconds * perFrameMs);
  // Costliest first, so the cut to six drops the cheapest.
  std::sort(classes_.begin(), classes_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (classes_.size() > 6) classes_.resize(6);
  profile_.Reset();
}

void DebugOverlay::Draw(const World& world, const FrameTimes& times, const RenderStats& stats) {
  if (!shown_) return;
  Summarise();
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({460, 520}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Debug (F3)");
  ImGui::Text("frame: input %.2f ms, game %.2f ms (%d steps), draw %.2f ms, HUD %.2f ms", times.events, times.game,
              times.steps, times.draw, times.hud);
  ImGui::Text("scene: %d draw calls, %zu boxes batched, %zu moving shapes merged, %d drawn alone, %d cameras, %d batch builds",
              stats.drawCalls, stats.batchedBoxes, stats.movingShapes, stats.dynamicDraws, stats.cameras, stats.batchRebuilds);
  ImGui::Text("shadows: %s, %d draws this frame, batch drawn into the kept map %d times",
              stats.shadowPasses ? "drawn" : "off", stats.shadowDraws, stats.shadowMapRedraws);
  if (ImGui::CollapsingHeader("Game step by system", ImGuiTreeNodeFlags_DefaultOpen)) {
    for (const auto& [name, ms] : phases_) ImGui::Text("%-12s %.3f ms", name.c_str(), ms);
    ImGui::Separator();
    for (const auto& [name, ms] : classes_) ImGui::Text("update %-24s %.3f ms", name.c_str(), ms);
  }
  if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::BeginChild("log", {0, 200}, true);
    const auto& lines = const_cast<World&>(world).log().Lines();
    // Only the last 300 lines: 1000 lines start at index 700. The size test keeps the unsigned
    // subtraction from wrapping on a short log.
    const std::size_t first = lines.size() > 300 ? lines.size() - 300 : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
      const LogLine& l = lines[i];
      const ImVec4 colour = l.level == LogLevel::Error     ? ImVec4{1, 0.4f, 0.4f, 1}
                            : l.level == LogLevel::Warning ? ImVec4{1, 0.85f, 0.4f, 1}
                                                           : ImVec4{0.85f, 0.85f, 0.85f, 1};
      ImGui::TextColored(colour, "%llu  %s", static_cast<unsigned long long>(l.frame), l.text.c_str());
    }
    // Follows new lines only when already at the bottom, so scrolling up to read holds its place.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
  }
  if (ImGui::CollapsingHeader("Objects")) {
    // Starts from parentless objects only; ObjectTree reaches the rest through their parents, so
    // none is listed twice.
    for (const auto& o : world.objects())
      if (o && !o->transform().parent()) ObjectTree(o->transform());
  }
  // ImGui needs End for every Begin, even when the window is collapsed.
  ImGui::End();
}

}  // namespace stackup::gl
