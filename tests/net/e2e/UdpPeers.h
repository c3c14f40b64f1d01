#pragma once
// Game clients (a World and a NetworkClient each) on the UDP transport, stepped in real time
// against a stackup-server process on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "net/client/EnetClientTransport.h"
#include "tests/net/support/NetPeers.h"

namespace stackup::net::test {

class UdpPeers {
 public:
  explicit UdpPeers(int port) : port_(port) {}
  std::vector<std::unique_ptr<Peer>> peers;

  // `port` 0 reaches the server directly; another port reaches it through, say, a lossy link.
  Peer& Add(const std::string& name, int port = 0) {
    auto peer = std::make_unique<Peer>();
    peer->world = std::make_unique<World>(200 + peers.size());
    RegisterTestContent(*peer->world);
    RegionTable regions{{"EU", "127.0.0.1:" + std::to_string(port ? port : port_)}};
    peer->net = &peer->world->Install(std::make_unique<NetworkClient>(*peer->world, MakeEnetTransport(regions)));
    peer->net->settings().appId = "e6d55831-edc8-463b-88e9-4d9eaaf6532c";
    peer->net->settings().preferredRegion = "EU";
    peer->net->SetPlayerName(name);
    peer->listener = std::make_unique<Listener>(*peer->net);
    peer->net->AddCallbacks(*peer->listener);
    peers.push_back(std::move(peer));
    return *peers.back();
  }
  Peer& Join(const std::string& name, int port = 0) {
    Peer& p = Add(name, port);
    p.net->ConnectUsingSettings("1.123456");
    EXPECT_TRUE(StepUntil([&] { return p.net->inRoom(); })) << name << " did not get into a room";
    return p;
  }
  // Real time passes between frames: the server is another process.
  void Step() {
    for (auto& p : peers)
      if (!frozen_.contains(p.get())) p->world->Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  template <class F>
  bool StepUntil(F&& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
    }
    return true;
  }
  Peer& operator[](std::size_t i) { return *peers[i]; }
  // Stop stepping a peer, as if its process had been killed: it sends and answers nothing.
  void Freeze(const Peer& p) { frozen_.insert(&p); }

 private:
  int port_;
  std::set<const Peer*> frozen_;
};

}  // namespace stackup::net::test
