/*
 * Turns the HUD layout into a compact text and back, and moves that text in and out of the
 * preference store. Encoding writes each number with its terminator; decoding first collects
 * numbers up to what the elements can hold, then assigns them in groups of three. Both directions
 * rely on the caller passing the elements in the same order, since the text holds no names.
 */
#include "game/frontend/HudLayoutCodec.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "game/frontend/PrefKeys.h"

namespace stackup {

namespace {

constexpr char kTerminator = 'I';

void AppendNumber(std::string& out, float value) {
  std::array<char, 32> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  if (ec == std::errc()) out.append(buf.data(), end);
  else out.push_back('0');  // cannot happen for a float in 32 chars; keep the text parseable
  out.push_back(kTerminator);
}

// The whole token must be one finite float; anything else reads as 0.
float ParseNumber(std::string_view token) {
  float value = 0.0f;
  const char* first = token.data();
  const char* last = token.data() + token.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // Trailing text such as "12x" fails the end test, and isfinite refuses "inf" and "nan", which
  // from_chars accepts.
  if (ec != std::errc() || end != last || !std::isfinite(value)) return 0.0f;
  return value;
}

}  // namespace

std::string EncodeHudLayout(std::span<const HudElementLayout> elements) {
  std::string out;
  out.reserve(elements.size() * 3 * 8);
  for (const HudElementLayout& e : elements) {
    AppendNumber(out, e.x);
    AppendNumber(out, e.y);
    AppendNumber(out, e.scale);
  }
  return out;
}

std::size_t DecodeHudLayout(std::string_view text, std::span<HudElementLayout> elements) {
  std::vector<float> numbers;
  numbers.reserve(elements.size() * 3);
  std::size_t start = 0;
  while (numbers.size() < elements.size() * 3) {
    const std::size_t end = text.find(kTerminator, start);
    if (end == std::string_view::npos) break;
    numbers.push_back(ParseNumber(text.substr(start, end - start)));
    // Steps past the terminator. Two in a row give an empty token, which reads as 0 and still
    // takes a place, so later numbers keep their positions.
    start = end + 1;
  }
  // Integer division drops an incomplete group: "1I2I1I5I" gives four numbers, 4 / 3 = 1, so the
  // second element keeps all its values.
  const std::size_t covered = numbers.size() / 3;
  for (std::size_t i = 0; i < covered; ++i) {
    elements[i].x = numbers[i * 3];
    elements[i].y = numbers[i * 3 + 1];
    elements[i].scale = numbers[i * 3 + 2];
  }
  return covered;
}

std::size_t LoadHudLayout(const PrefStore& store, std::span<HudElementLayout> elements) {
  return DecodeHudLayout(Read(store, pref::HUDLayout1), elements);
}

void SaveHudLayout(PrefStore& store, std::span<const HudElementLayout> elements) {
  Write(store, pref::HUDLayout1, EncodeHudLayout(elements));
}

}  // namespace stackup
