// Replies the scripted server plays to the update download, and the update
// they carry.
#pragma once

#include <string>

namespace pelinor::test {

inline const std::string kArchive =
    "!<arch>\ndebian-binary   the update itself\n" + std::string(3000, 'u');

inline std::string Response(const std::string& status_line, const std::string& body) {
  return status_line + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
inline std::string Ok(const std::string& body) { return Response("HTTP/1.0 200 OK", body); }
inline std::string NotFound() { return Response("HTTP/1.0 404 Not Found", "<html>gone</html>"); }
inline std::string Found(const std::string& location) {
  return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

}  // namespace pelinor::test
