// What a build fixes about where the program lives on the Internet: the
// maker's web site, the update's download address used until the user sets
// one (the setting UpdateURL) and the public key whose owner signs the
// updates. They come from the CMake cache values PELINOR_WEB_SITE,
// PELINOR_UPDATE_URL and PELINOR_UPDATE_PUBLIC_KEY.
#pragma once

#include <string>

namespace pelinor {

// The web site's address (ASCII).
std::string WebSite();
std::string DefaultUpdateUrl();
// The Ed25519 public key as 64 hexadecimal digits.
std::string UpdatePublicKey();

}  // namespace pelinor
