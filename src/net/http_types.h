// The vocabulary of the HTTP client: request phases, the status record
// handed to the owner, the body modes and the client's exception.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace pelinor {

enum class THttpPhase : std::uint8_t {
  hpStart,
  hpConnected,
  hpReqSent,
  hpBodySent,
  hpHeaderRcvd,
  hpBytesRcvd,
  hpChunkRcvd,
  hpBodyRcvd,
  hpDone,
  hpAborted,
  hpError,
};

// A set of phases.
class THttpPhases {
 public:
  constexpr THttpPhases() = default;
  constexpr THttpPhases(std::initializer_list<THttpPhase> phases) {
    for (THttpPhase p : phases) bits_ |= Bit(p);
  }
  static constexpr THttpPhases All() {
    THttpPhases all;
    all.bits_ = (1u << (static_cast<unsigned>(THttpPhase::hpError) + 1)) - 1;
    return all;
  }
  constexpr bool Has(THttpPhase p) const { return (bits_ & Bit(p)) != 0; }
  constexpr THttpPhases Without(THttpPhase p) const {
    THttpPhases result = *this;
    result.bits_ &= static_cast<std::uint16_t>(~Bit(p));
    return result;
  }
  constexpr bool operator==(const THttpPhases&) const = default;

 private:
  static constexpr std::uint16_t Bit(THttpPhase p) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(p));
  }
  std::uint16_t bits_ = 0;
};

// One step of a request as the owner sees it. For a step without byte
// counts, Received and Expected both hold the length of Text.
struct THttpStatus {
  std::string Method;
  THttpPhase Phase = THttpPhase::hpStart;
  std::uint32_t Elapsed = 0;  // milliseconds since the request started
  std::string Text;
  std::int64_t Count = 0;     // bytes of this step
  std::int64_t Received = 0;
  std::int64_t Expected = 0;
};

enum class TBodyMode { bmString, bmFile };

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest };

// What went wrong with a request, for callers that tell the user in their
// own words (the messages are English).
enum class THttpFailure {
  Protocol,  // the server's answer breaks HTTP, or the request is malformed
  TimeOut,   // no answer within TimeOut
  Closed,    // the connection ended before the body did
  TooLong,   // the body is longer than MaxBodySize
  File,      // the body could not be written to its file
};

class EHttpClientError : public std::runtime_error {
 public:
  explicit EHttpClientError(const std::string& message, THttpFailure kind = THttpFailure::Protocol)
      : std::runtime_error(message), kind_(kind) {}
  THttpFailure Kind() const { return kind_; }

 private:
  THttpFailure kind_;
};

}  // namespace pelinor
