#include "net/socket_connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "loopback_server.h"
#include "net/socket_event_loop.h"
#include "net/wsa_error.h"

namespace pelinor {
namespace {

using Clock = std::chrono::steady_clock;

// Pumps the thread's event loop until `done` holds; false after 10 s.
bool PumpUntil(const std::function<bool()>& done,
               const std::function<void()>& each_round = nullptr) {
  // done is checked before the deadline, so a condition that already holds returns true at once.
  // Each round runs each_round and then ProcessEvents(10). An exception raised while processing
  // events leaves PumpUntil, which the refused-connect test relies on.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    if (each_round) each_round();
    TSocketEventLoop::ForCurrentThread().ProcessEvents(10);
  }
  return true;
}

// A connection with a peer socket on the loopback address.
class ConnectedPair : public ::testing::Test {
 protected:
  void ConnectBlocking() {
    // Blocking mode is the default here: Open returns already connected, and the peer is then
    // accepted within 5 s.
    connection.Open("", "127.0.0.1", static_cast<std::uint16_t>(listener.Port()), "");
    peer = listener.Accept(5000);
    ASSERT_GE(peer, 0);
  }
  void TearDown() override {
    // Tests that close peer themselves set it to -1 so it is not closed twice.
    if (peer >= 0) close(peer);
  }

  // Accepted peer sockets get a 4096-byte receive buffer, small enough for the large transfer
  // below to fill it.
  test::LoopbackListener listener{4096};
  TSocketConnection connection;
  int peer = -1;
  int connects = 0;
  int disconnects = 0;
};

TEST_F(ConnectedPair, BlockingExchangeUntilThePeerCloses) {
  connection.OnConnect = [&](TSocketConnection&) { ++connects; };
  connection.OnDisconnect = [&](TSocketConnection&) { ++disconnects; };
  ConnectBlocking();
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(connects, 1);

  // In blocking mode the stream is fully sent before SendStream returns, so the queue is empty
  // right after.
  connection.SendStream(std::make_unique<std::istringstream>(std::string(250, 'q')));
  std::string got;
  // Reads until all 250 bytes have arrived or the peer sees an end.
  while (got.size() < 250 && !test::ReadAvailable(peer, got, 2000)) {
  }
  EXPECT_EQ(got, std::string(250, 'q'));
  EXPECT_EQ(connection.QueuedItems(), 0u);

  test::WriteAll(peer, "abc");
  ASSERT_TRUE(connection.WaitForData(5000));
  char buffer[16];
  EXPECT_EQ(connection.ReceiveBuffer(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");

  close(peer);
  peer = -1;
  ASSERT_TRUE(connection.WaitForData(5000));
  // A read of 0 after the peer closed disconnects the connection: OnDisconnect runs once and the
  // handle is released.
  EXPECT_EQ(connection.ReceiveBuffer(buffer, sizeof buffer), 0);
  EXPECT_FALSE(connection.Connected());
  EXPECT_EQ(disconnects, 1);
  EXPECT_FALSE(connection.Socket().HasHandle());
}

TEST_F(ConnectedPair, MisuseRaisesConnectionErrors) {
  char byte = 'x';
  std::string text;
  auto expect_error = [](const std::function<void()>& call, const char* message) {
    try {
      call();
      ADD_FAILURE() << "no error, expected " << message;
    } catch (const EConnectionError& error) {
      EXPECT_STREQ(error.what(), message);
    }
  };
  // Before any connection exists, sending, receiving and querying all raise the same error.
  expect_error([&] { connection.SendBuffer(&byte, 1); }, "Socket must be connected");
  expect_error([&] { connection.ReceiveBuffer(&byte, 1); }, "Socket must be connected");
  expect_error([&] { connection.BytesAvailable(); }, "Socket must be connected");
  expect_error([&] { connection.SendString("x"); }, "Socket must be connected");
  ConnectBlocking();
  // A zero-length send raises its own error, distinct from the not-connected one.
  expect_error([&] { connection.SendBuffer(&byte, 0); }, "Nothing to do");
  expect_error([&] { connection.Connect(); }, "Socket already connected");
  expect_error([&] { connection.Open("", "127.0.0.1", 1, ""); }, "Socket already connected");
  expect_error([&] { connection.SetHost("example"); }, "Socket already connected");
  expect_error([&] { connection.SetPort(1); }, "Socket already connected");
  connection.Disconnect();  // blocking mode: not connected at once
  EXPECT_FALSE(connection.Connected());
  EXPECT_TRUE(test::ReadAvailable(peer, text, 5000));  // the peer sees the end
}

TEST_F(ConnectedPair, NotificationModeSendsTheQueueAsTheSocketTakesIt) {
  connection.OnConnect = [&](TSocketConnection&) { ++connects; };
  connection.OnDisconnect = [&](TSocketConnection&) { ++disconnects; };
  int writes = 0;
  connection.OnWrite = [&](TSocketConnection&) { ++writes; };
  // Chosen before Open, so Connected() becomes true only after the loop has handled the connect.
  connection.SetBlockingMode(false);
  int small = 4096;
  // A 4096-byte send buffer, together with the peer's small receive buffer, keeps each send
  // partial.
  setsockopt(connection.Socket().GetHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  connection.Open("", "127.0.0.1", static_cast<std::uint16_t>(listener.Port()), "");
  peer = listener.Accept(5000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(PumpUntil([&] { return connection.Connected(); }));
  EXPECT_EQ(connects, 1);

  // Far more than the small socket buffers hold: sending must stop and go on
  // at later write notifications, without losing or reordering bytes.
  std::string data;
  // Distinct numbers separated by commas make any lost or reordered block show up as a mismatch.
  for (int i = 0; data.size() < 300000; ++i) data += std::to_string(i) + ',';
  connection.SendStream(std::make_unique<std::istringstream>(data));
  // Unsent data stays queued: the stream is one item, and the string becomes a second item behind
  // it.
  EXPECT_EQ(connection.QueuedItems(), 1u);
  std::string tail(200000, 't');
  connection.SendString(tail);  // a buffer item waits behind the stream
  EXPECT_EQ(connection.QueuedItems(), 2u);
  data += tail;

  // The connection closes itself once the whole queue is sent, and the peer then reads an end.
  connection.SetCloseWhenSent(true);
  std::string got;
  bool peer_saw_end = false;
  ASSERT_TRUE(PumpUntil([&] { return peer_saw_end && !connection.Connected(); },
                        [&] { peer_saw_end = peer_saw_end || test::ReadAvailable(peer, got, 0); }));
  EXPECT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
  EXPECT_GT(writes, 0);
  EXPECT_EQ(disconnects, 1);
}

TEST_F(ConnectedPair, NotificationModeReportsReadsAndTheClose) {
  std::string got;
  connection.OnRead = [&](TSocketConnection& c) {
    char buffer[64];
    // Each read notification takes up to 64 bytes, so "xyz" may arrive over one or more
    // notifications.
    int n = c.ReceiveBuffer(buffer, sizeof buffer);
    got.append(buffer, static_cast<std::size_t>(n));
  };
  connection.OnDisconnect = [&](TSocketConnection&) { ++disconnects; };
  connection.SetBlockingMode(false);
  connection.Open("", "127.0.0.1", static_cast<std::uint16_t>(listener.Port()), "");
  peer = listener.Accept(5000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(PumpUntil([&] { return connection.Connected(); }));
  test::WriteAll(peer, "xyz");
  ASSERT_TRUE(PumpUntil([&] { return got == "xyz"; }));
  close(peer);
  peer = -1;
  ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
  EXPECT_FALSE(connection.Connected());
}

TEST(SocketConnectionNotifications, RefusedConnectWithoutHandlerRaises) {
  TSocketConnection connection;
  connection.SetBlockingMode(false);
  // Nothing listens on that port, so the connect is refused asynchronously.
  connection.Open("", "127.0.0.1", static_cast<std::uint16_t>(test::UnusedLoopbackPort()), "");
  try {
    // With no OnError handler, the refusal is thrown as EWSAError out of the event processing
    // inside PumpUntil.
    PumpUntil([] { return false; });
    FAIL() << "no error reported";
  } catch (const EWSAError& error) {
    EXPECT_STREQ(error.what(), "WSA asynchronous error (CONNECT): WSAECONNREFUSED");
    EXPECT_EQ(error.ErrorCode(), WSAECONNREFUSED);
  }
  EXPECT_FALSE(connection.Connected());
}

TEST(SocketConnectionNotifications, ErrorHandlerCanClearTheError) {
  TSocketConnection connection;
  int seen_event = 0, seen_error = 0;
  // OnError receives the event and the error by reference. Setting the error to 0 means no
  // exception is raised, so PumpUntil returns normally.
  connection.OnError = [&](TSocketConnection&, int event, int& error) {
    seen_event = event;
    seen_error = error;
    error = 0;
  };
  connection.SetBlockingMode(false);
  connection.Open("", "127.0.0.1", static_cast<std::uint16_t>(test::UnusedLoopbackPort()), "");
  EXPECT_TRUE(PumpUntil([&] { return seen_event != 0; }));
  // The refusal is reported for the connect event with WSAECONNREFUSED, and the connection stays
  // unconnected.
  EXPECT_EQ(seen_event, kFdConnect);
  EXPECT_EQ(seen_error, WSAECONNREFUSED);
  EXPECT_FALSE(connection.Connected());
}

}  // namespace
}  // namespace pelinor
