#pragma once
// Texts and tests the controller shows every frame: the staging-room player count, the
// room code and server lines, the objective progress and the extraction test.
#include <string>

namespace stackup {

// "Step here to start" offline, else "<players>/4 Players" (a whole count has no decimals).
std::string PlayersReadyText(bool offline, float players);
// "Server : EU" for 2, "Server : US" for 1, "Server : Asia" for 0 (and anything else).
std::string ServerText(int server);
// "Hostiles Neutralized K/KN\nIntel Collected B/BN".
std::string ProgressText(int kills, int killsNeeded, int bags, int bagsNeeded);
// (5K + 5B) / (5BN + 5K) > 0.6 in floating point; the denominator counts the hostiles
// neutralised so far, and a zero denominator never passes (whatever was collected).
bool ExtractionAvailable(int kills, int bags, int bagsNeeded);

}  // namespace stackup
