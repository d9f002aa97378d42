/*
 * Reduces a proxy setting to a host and an optional port by stripping, in order, a scheme, any
 * path and any credentials.
 */
#include "net/proxy_setting.h"

#include <algorithm>

#include "net/http_message.h"

namespace pelinor {

std::optional<TProxyAddress> ParseProxySetting(std::string_view value) {
  value = TrimHttpSpace(value);
  if (auto scheme = value.find("://"); scheme != std::string_view::npos) value.remove_prefix(scheme + 3);
  value = value.substr(0, value.find('/'));
  // rfind takes the last '@', so "u:p@h:1" leaves "h:1"; it runs after the path cut, so an '@' in
  // the path is never reached.
  if (auto at = value.rfind('@'); at != std::string_view::npos) value.remove_prefix(at + 1);
  TProxyAddress proxy;
  auto colon = value.find(':');
  proxy.Server = std::string(value.substr(0, colon));
  if (proxy.Server.empty()) return std::nullopt;
  if (colon == std::string_view::npos) return proxy;
  std::string_view port = value.substr(colon + 1);
  // At most five digits keeps stoi within int range; values 65536 to 99999 then fail the range
  // check below.
  bool digits = !port.empty() && port.size() <= 5 &&
                std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return std::nullopt;
  proxy.Port = std::stoi(std::string(port));
  if (proxy.Port < 1 || proxy.Port > 65535) return std::nullopt;
  proxy.PortGiven = true;
  return proxy;
}

}  // namespace pelinor
