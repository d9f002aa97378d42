/*
 * Tests the Windows-Sockets-style error layer and the TWSASocket wrapper on a POSIX host. Error
 * names and errno translation are checked against fixed tables of codes, and EWSAError is shown to
 * format the code's name into its message pattern. The socket tests use a socketpair or loopback
 * ports to check address and port choice, adoption of an existing descriptor, a refused
 * connection, and re-creation of a closed socket on its next use.
 */
#include "net/wsa_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "loopback_server.h"
#include "net/wsa_error.h"

namespace pelinor {
namespace {

// Codes that WsaErrorName has no name for, such as 10072 and 0, give an empty string.
TEST(WsaError, NamesOfCodes) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {10004, "WSAEINTR"},         {10024, "WSAEMFILE"},         {10035, "WSAEWOULDBLOCK"},
      {10053, "WSAECONNABORTED"},  {10061, "WSAECONNREFUSED"},   {10067, "WSAEPROCLIM"},
      {10071, "WSAEREMOTE"},       {10093, "WSANOTINITIALISED"}, {10101, "WSAEDISCON"},
      {11001, "WSAHOST_NOT_FOUND"}, {11004, "WSANO_DATA"},       {10072, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(WsaErrorName(c.code), c.name);
  }
}

TEST(WsaError, ErrnoValuesMapOntoWindowsSocketsCodes) {
  struct Case {
    int error;
    int code;
  } cases[] = {
      {ECONNREFUSED, 10061}, {ECONNRESET, 10054}, {ECONNABORTED, 10053}, {EPIPE, 10058},
      {EWOULDBLOCK, 10035},  {EAGAIN, 10035},     {ETIMEDOUT, 10060},    {EHOSTUNREACH, 10065},
      {EADDRINUSE, 10048},   {ENOTCONN, 10057},   {12345, 12345},
  };
  // An errno value with no mapping, such as 12345, comes back unchanged; EWOULDBLOCK and EAGAIN
  // both give 10035, which covers systems where the two differ.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(WsaCodeFromErrno(c.error), c.code);
  }
}

TEST(WsaError, MessageNamesTheCode) {
  EWSAError known("WSA Error: %s", 10061);
  EXPECT_STREQ(known.what(), "WSA Error: WSAECONNREFUSED");
  EXPECT_EQ(known.ErrorCode(), 10061);
  EWSAError unknown("WSA Error: %s", 4242);
  // For a code with no name, the %s is filled with "error " and the number.
  EXPECT_STREQ(unknown.what(), "WSA Error: error 4242");
}

TEST(WsaSocket, TargetChoice) {
  EXPECT_EQ(TWSASocket::ResolveAddress("", ""), inet_addr("127.0.0.1"));
  EXPECT_EQ(TWSASocket::ResolveAddress("", "127.0.0.9"), inet_addr("127.0.0.9"));
  EXPECT_EQ(TWSASocket::ResolveAddress("127.0.0.5", "127.0.0.9"), inet_addr("127.0.0.5"));
  EXPECT_EQ(TWSASocket::ResolvePort("", 8080), 8080);
  // An unknown service gives 0, not the default port; the lookup of http is checked only where
  // /etc/services can be read.
  EXPECT_EQ(TWSASocket::ResolvePort("no-such-service-here", 8080), 0);
  if (access("/etc/services", R_OK) == 0) {
    EXPECT_EQ(TWSASocket::ResolvePort("http", 1), 80);
  }
}

TEST(WsaSocket, AdoptsAnExistingSocket) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  {
    // AF_INET is passed but AF_UNIX is expected, so Family and SocketType are read from the
    // descriptor itself; the wrapper owns pair[0] and closes it when the block ends.
    TWSASocket adopted(AF_INET, pair[0]);
    EXPECT_EQ(adopted.Family(), AF_UNIX);
    EXPECT_EQ(adopted.SocketType(), SOCK_STREAM);
    EXPECT_EQ(adopted.GetHandle(), pair[0]);
  }  // closes pair[0]
  char byte;
  // A read that returns 0 on the other end is end of file, which shows the destructor really
  // closed pair[0].
  EXPECT_EQ(read(pair[1], &byte, 1), 0);
  close(pair[1]);
}

TEST(WsaSocket, RefusedConnectionRaisesWithTheName) {
  TWSASocket socket;
  try {
    // UnusedLoopbackPort gives a port with no listener, so the connect must throw EWSAError
    // carrying WSAECONNREFUSED.
    socket.Connect("", "127.0.0.1", static_cast<std::uint16_t>(test::UnusedLoopbackPort()), "");
    FAIL() << "connected to a closed port";
  } catch (const EWSAError& error) {
    EXPECT_EQ(error.ErrorCode(), WSAECONNREFUSED);
    EXPECT_STREQ(error.what(), "WSA Error: WSAECONNREFUSED");
  }
}

TEST(WsaSocket, ClosedSocketIsRecreatedByItsNextUse) {
  TWSASocket socket;
  // A new socket has no handle until it is first used; SetBlocking is such a use and creates it.
  EXPECT_FALSE(socket.HasHandle());
  socket.SetBlocking(false);
  TSocketHandle first = socket.GetHandle();
  ASSERT_NE(first, kInvalidSocket);
  socket.Close();
  EXPECT_FALSE(socket.HasHandle());
  test::LoopbackListener listener;
  // Non-blocking mode survives the re-creation: the connect does not wait.
  bool at_once = socket.Connect("", "127.0.0.1", static_cast<std::uint16_t>(listener.Port()), "");
  EXPECT_TRUE(socket.HasHandle());
  if (!at_once) {
    // A non-blocking connect may still be in progress, so the test waits for writability before
    // reading the pending error.
    EXPECT_TRUE(socket.WaitForWritable(5000));
  }
  EXPECT_EQ(socket.PendingError(), 0);
  // at_once serves only as a one-byte buffer here.
  EXPECT_EQ(socket.Receive(&at_once, 1, 0), -1);  // nothing there: would block
}

}  // namespace
}  // namespace pelinor
