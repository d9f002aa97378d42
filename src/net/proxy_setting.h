// Reading a proxy setting such as the http_proxy environment variable:
// "http://proxy.example:3128/", "proxy.example:8080" or "proxy.example".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelinor {

struct TProxyAddress {
  std::string Server;
  int Port = 80;
  bool PortGiven = false;  // the value named a port (else Port is 80)
};

// Nothing for an empty value or one whose port is not a number from 1 to
// 65535. A user name and password before "@" are dropped.
std::optional<TProxyAddress> ParseProxySetting(std::string_view value);

}  // namespace pelinor
