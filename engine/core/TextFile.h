#pragma once
// Whole-file reads for the data files the game loads (maps, tables, graphs, settings).
#include <filesystem>
#include <optional>
#include <string>

namespace stackup {

// The file's bytes as text; nullopt when it cannot be opened or read to the end.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace stackup
