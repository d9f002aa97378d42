// Errors of the socket layer. Socket failures carry a Windows Sockets error
// code and name (WSAECONNREFUSED …) so messages read the same on every
// platform; POSIX errno values are mapped onto those codes.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pelinor {

// Codes used by the layer itself.
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
// Codes the callers tell apart.
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_DATA = 11004;

// The symbolic name of a Windows Sockets code, or "" for an unknown code.
std::string_view WsaErrorName(int code);

// The Windows Sockets code for an errno value; an errno without a
// counterpart is returned unchanged (its name is then empty).
int WsaCodeFromErrno(int error);

// The code for a getaddrinfo() result (EAI_*).
int WsaCodeFromResolverError(int error);

class EWSAError : public std::runtime_error {
 public:
  // `format` holds one "%s" that receives the name of the code; a code
  // without a name shows as "error <code>" so the message is never blank.
  EWSAError(std::string_view format, int code);
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

class EConnectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pelinor
