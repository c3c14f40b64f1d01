/*
 * Times the same small Rpc message over two paths from one ENet host: through a relay that returns
 * it to the actor that sent it, and through an echo peer. Setup connects both peers and takes an
 * actor number from a Joined message, since the probes are addressed to that actor. The main loop
 * then sends pairs on a fixed schedule and polls for replies. Each probe carries a sequence
 * number, which is the index of its send time in two parallel vectors, and the results are
 * appended to the caller's RoundTrips.
 */
#include "net/loadtest/RoundTripProbe.h"

#include <enet/enet.h>

#include <chrono>
#include <thread>

#include "net/loadtest/ThreadPriority.h"
#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The sequence number carried by a probe packet (both kinds are one Rpc frame).
bool ProbeSequence(const ENetPacket* p, std::int32_t& seq) {
  FrameReader r({p->data, p->dataLength});
  RawFrame f;
  while (r.Next(f)) {
    if (f.type != MessageType::Rpc) continue;
    auto m = Decode(f.type, f.body);
    if (m && std::get<RpcMsg>(*m).args.size() == 1) {
      seq = std::get<std::int32_t>(std::get<RpcMsg>(*m).args[0]);
      return true;
    }
  }
  return false;
}

}  // namespace

bool MeasureRoundTrips(std::uint16_t relayPort, std::uint16_t echoPort, double seconds, double intervalMs,
                       RoundTrips& out, std::string* error) {
  if (enet_initialize() != 0) return false;
  const int nice = RaiseThreadPriority();
  ENetHost* host = enet_host_create(nullptr, 2, kChannelCount, 0, 0);
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = relayPort;
  ENetPeer* relay = enet_host_connect(host, &a, kChannelCount, 0);
  a.port = echoPort;
  ENetPeer* echo = enet_host_connect(host, &a, kChannelCount, 0);
  std::vector<std::uint8_t> buf;
  auto send = [&](ENetPeer* to, const Message& m) {
    buf.clear();
    Encode(m, buf);
    enet_peer_send(to, 0, enet_packet_create(buf.data(), buf.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  };

  // Get the relay probe into a room of its own; its calls to itself come back through the server.
  std::int32_t actor = 0;
  int connected = 0;
  ENetEvent ev;
  const auto setupUntil = Clock::now() + std::chrono::seconds(10);
  while ((actor == 0 || connected < 2) && Clock::now() < setupUntil) {
    if (enet_host_service(host, &ev, 5) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
      ++connected;
      if (ev.peer == relay) {
        send(relay, HelloMsg{kProtocolVersion, "bench-probe", "1.1", "probe"});
        // Sent right behind the Hello without waiting for a Welcome; both are reliable on channel
        // 0, so they arrive in this order.
        send(relay, CreateRoomMsg{1});
      }
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      FrameReader r({ev.packet->data, ev.packet->dataLength});
      RawFrame f;
      while (r.Next(f))
        if (f.type == MessageType::Joined)
          if (auto m = Decode(f.type, f.body)) actor = std::get<JoinedMsg>(*m).actor;
      enet_packet_destroy(ev.packet);
    }
  }
  bool ok = actor != 0 && connected == 2;
  if (!ok && error) *error = "the probe could not reach both servers";

  std::vector<Clock::time_point> relaySent, echoSent;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  auto next = start;
  std::int32_t seq = 0;
  // Sending stops at end, but polling runs 200 ms longer for late replies: with seconds at 2, they
  // are accepted until about 2.2 s.
  while (ok && Clock::now() < end + std::chrono::milliseconds(200)) {
    const auto now = Clock::now();
    if (now >= next && now < end) {
      // Stepping from the planned time, not from now, keeps the schedule from drifting. With a 10
      // ms interval, a loop that is at 23 ms while next is 10 sets next to 20 and sends again on
      // the following pass.
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(intervalMs));
      // Identical packets to both, sent back to back, so both meet the same moment's conditions.
      const RpcMsg probe{0, RpcTarget::ToPlayer, actor, actor * kViewIdsPerActor + 1, "ProbeRPC", {seq}};
      relaySent.push_back(Clock::now());
      send(relay, probe);
      echoSent.push_back(Clock::now());
      send(echo, probe);
      ++seq;
    }
    // The zero timeout makes this a busy poll, so no sleep delays the arrival stamp.
    while (enet_host_service(host, &ev, 0) > 0) {
      if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
      const auto arrived = Clock::now();
      std::int32_t s = -1;
      // A number outside 0 to seq - 1 has no send time to index, so its packet is not counted.
      if (ProbeSequence(ev.packet, s) && s >= 0 && s < seq) {
        if (ev.peer == relay) out.relayMicros.push_back(Micros(arrived - relaySent[static_cast<std::size_t>(s)]));
        else out.echoMicros.push_back(Micros(arrived - echoSent[static_cast<std::size_t>(s)]));
      }
      enet_packet_destroy(ev.packet);
    }
  }
  enet_peer_disconnect_now(relay, 0);
  enet_peer_disconnect_now(echo, 0);
  enet_host_flush(host);
  enet_host_destroy(host);
  enet_deinitialize();
  RestoreThreadPriority(nice);
  return ok;
}

}  // namespace stackup::net
