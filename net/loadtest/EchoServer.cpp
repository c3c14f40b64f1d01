/*
 * Sends each received packet back to its sender from a dedicated thread. Start returns once the
 * port is bound and the thread launched; the destructor sets the stop flag and joins, after which
 * the host can be destroyed.
 */
#include "net/loadtest/EchoServer.h"

#include <enet/enet.h>

#include "net/loadtest/ThreadPriority.h"

namespace stackup::net {

struct EchoServer::Impl {
  ENetHost* host = nullptr;
  // Also runs when binding failed, with a null host, to undo enet_initialize.
  ~Impl() {
    if (host) enet_host_destroy(host);
    enet_deinitialize();
  }
};

std::unique_ptr<EchoServer> EchoServer::Start() {
  if (enet_initialize() != 0) return nullptr;
  std::unique_ptr<EchoServer> echo(new EchoServer());
  echo->impl_ = std::make_unique<Impl>();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = 0;
  echo->impl_->host = enet_host_create(&address, 8, 2, 0, 0);
  if (!echo->impl_->host) return nullptr;
  echo->port_ = echo->impl_->host->address.port;
  echo->thread_ = std::thread([e = echo.get()] {
    RaiseThreadPriority();
    ENetHost* host = e->impl_->host;
    ENetEvent ev;
    // The same shape of loop as the room server's: wait, handle everything, flush once.
    while (!e->stop_.load(std::memory_order_relaxed)) {
      int r = enet_host_service(host, &ev, 1);
      while (r > 0) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          // The reply is a reliable copy whatever the original's flags; ENet owns it once queued,
          // while the received packet is ours to free.
          ENetPacket* back = enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
          enet_peer_send(ev.peer, ev.channelID, back);
          enet_packet_destroy(ev.packet);
        }
        r = enet_host_check_events(host, &ev);
      }
      // Queued replies leave now instead of waiting for the next service call.
      enet_host_flush(host);
    }
  });
  return echo;
}

EchoServer::~EchoServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace stackup::net
