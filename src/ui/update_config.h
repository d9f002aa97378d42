// What a build fixes for the update by Internet: the download address used
// until the user sets one (the setting UpdateURL) and the public key whose
// owner signs the updates. Both come from the CMake cache values
// PELINOR_UPDATE_URL and PELINOR_UPDATE_PUBLIC_KEY.
#pragma once

#include <string>

namespace pelinor {

std::string DefaultUpdateUrl();
// The Ed25519 public key as 64 hexadecimal digits.
std::string UpdatePublicKey();

}  // namespace pelinor
