/*
 * Translates POSIX errno and getaddrinfo results into Windows Sockets codes and builds EWSAError
 * messages that name the code. Lookups are linear scans of two constant tables: kErrnoCodes takes
 * an errno to a code, kNames takes a code to its symbolic name, and the constructor puts that name
 * into the caller's format.
 */
#include "net/wsa_error.h"

#include <cerrno>
#include <netdb.h>

#include <array>
#include <utility>

namespace pelinor {
namespace {

struct CodeName {
  int code;
  std::string_view name;
};

// Every code that kErrnoCodes or WsaCodeFromResolverError can produce has an entry here, so mapped
// errors print a name.
constexpr std::array kNames = {
    CodeName{10004, "WSAEINTR"},           CodeName{10009, "WSAEBADF"},
    CodeName{10013, "WSAEACCES"},          CodeName{10014, "WSAEFAULT"},
    CodeName{10022, "WSAEINVAL"},          CodeName{10024, "WSAEMFILE"},
    CodeName{10035, "WSAEWOULDBLOCK"},     CodeName{10036, "WSAEINPROGRESS"},
    CodeName{10037, "WSAEALREADY"},        CodeName{10038, "WSAENOTSOCK"},
    CodeName{10039, "WSAEDESTADDRREQ"},    CodeName{10040, "WSAEMSGSIZE"},
    CodeName{10041, "WSAEPROTOTYPE"},      CodeName{10042, "WSAENOPROTOOPT"},
    CodeName{10043, "WSAEPROTONOSUPPORT"}, CodeName{10044, "WSAESOCKTNOSUPPORT"},
    CodeName{10045, "WSAEOPNOTSUPP"},      CodeName{10046, "WSAEPFNOSUPPORT"},
    CodeName{10047, "WSAEAFNOSUPPORT"},    CodeName{10048, "WSAEADDRINUSE"},
    CodeName{10049, "WSAEADDRNOTAVAIL"},   CodeName{10050, "WSAENETDOWN"},
    CodeName{10051, "WSAENETUNREACH"},     CodeName{10052, "WSAENETRESET"},
    CodeName{10053, "WSAECONNABORTED"},    CodeName{10054, "WSAECONNRESET"},
    CodeName{10055, "WSAENOBUFS"},         CodeName{10056, "WSAEISCONN"},
    CodeName{10057, "WSAENOTCONN"},        CodeName{10058, "WSAESHUTDOWN"},
    CodeName{10059, "WSAETOOMANYREFS"},    CodeName{10060, "WSAETIMEDOUT"},
    CodeName{10061, "WSAECONNREFUSED"},    CodeName{10062, "WSAELOOP"},
    CodeName{10063, "WSAENAMETOOLONG"},    CodeName{10064, "WSAEHOSTDOWN"},
    CodeName{10065, "WSAEHOSTUNREACH"},    CodeName{10066, "WSAENOTEMPTY"},
    CodeName{10067, "WSAEPROCLIM"},        CodeName{10068, "WSAEUSERS"},
    CodeName{10069, "WSAEDQUOT"},          CodeName{10070, "WSAESTALE"},
    CodeName{10071, "WSAEREMOTE"},         CodeName{10091, "WSASYSNOTREADY"},
    CodeName{10092, "WSAVERNOTSUPPORTED"}, CodeName{10093, "WSANOTINITIALISED"},
    CodeName{10101, "WSAEDISCON"},         CodeName{11001, "WSAHOST_NOT_FOUND"},
    CodeName{11002, "WSATRY_AGAIN"},       CodeName{11003, "WSANO_RECOVERY"},
    CodeName{11004, "WSANO_DATA"},
};

// Several errno values share one code (ENFILE and EMFILE, ENOMEM and ENOBUFS, EPIPE and
// ESHUTDOWN); the scan returns the first match, and where EWOULDBLOCK equals EAGAIN its last entry
// gives the same code anyway.
constexpr std::array<std::pair<int, int>, 46> kErrnoCodes = {{
    {EINTR, 10004},           {EBADF, 10009},           {EACCES, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},          {EMFILE, 10024},
    {ENFILE, 10024},          {EAGAIN, 10035},          {EINPROGRESS, 10036},
    {EALREADY, 10037},        {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},        {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},    {ECONNRESET, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},          {EISCONN, 10056},
    {ENOTCONN, 10057},        {ESHUTDOWN, 10058},       {EPIPE, 10058},
    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},
    {ELOOP, 10062},           {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},       {EUSERS, 10068},
    {EDQUOT, 10069},          {ESTALE, 10070},          {EREMOTE, 10071},
    {EWOULDBLOCK, 10035},
}};

std::string ApplyFormat(std::string_view format, std::string_view name) {
  std::string text(format);
  // Only the first "%s" is replaced; a format without one is returned unchanged, without the name.
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::string NameForMessage(int code) {
  std::string_view name = WsaErrorName(code);
  // An errno with no counterpart passes through WsaCodeFromErrno unchanged, has no name here, and
  // so reads as "error" followed by its number.
  return name.empty() ? "error " + std::to_string(code) : std::string(name);
}

}  // namespace

std::string_view WsaErrorName(int code) {
  for (const auto& entry : kNames)
    if (entry.code == code) return entry.name;
  return {};
}

int WsaCodeFromErrno(int error) {
  for (const auto& [errno_value, code] : kErrnoCodes)
    if (errno_value == error) return code;
  // Returning the errno itself keeps that value visible in ErrorCode and in the message instead of
  // collapsing it into one generic code.
  return error;
}

int WsaCodeFromResolverError(int error) {
  // For example EAI_NONAME gives 11001, which prints as WSAHOST_NOT_FOUND; any result not listed,
  // such as EAI_SERVICE, falls to 11003.
  switch (error) {
    case EAI_NONAME: return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_FAIL: return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA: return 11004;
#endif
    case EAI_MEMORY: return 10055;
    default: return 11003;
  }
}

EWSAError::EWSAError(std::string_view format, int code)
    : std::runtime_error(ApplyFormat(format, NameForMessage(code))), code_(code) {}

}  // namespace pelinor
