// Changing how a base keeps its notes: encrypting it, encrypting it anew
// under another password, or opening it up again (with or without a
// scrambled password). The base is copied cell by cell into a fresh file
// beside it, which takes the base's name only once it is complete and on the
// disk (fresh_base.h): a kill at any moment leaves the old base or the new
// one. Every object keeps its address, so lists and the edited note of an
// open logic object stay valid, and deleted objects stay restorable. No
// copy of the old base is kept: an unencrypted copy would defeat the
// encryption.
#pragma once

#include <memory>
#include <string>

#include "logic/fresh_base.h"
#include "logic/sealed_bases.h"

namespace pelinor {

// The protection a base shall get.
struct TNewProtection {
  TProtection Kind = TProtection::None;
  std::string Password;  // for Scrambled: the password to store
  // For Encrypted: the new key and the header that goes with it.
  std::shared_ptr<const TSealKey> Key;
  TSealHeader Header;
};

// The protection Encrypted with a new salt for password (about half a
// second's work). Raises std::bad_alloc when the memory cannot be had.
TNewProtection NewEncryption(const std::string& password);

// Copies the base at path (the key of an encrypted one in old_key) into a
// fresh file with the new protection, which then takes its name. Called
// while nothing else has the base open.
TFreshResult ChangeProtection(platform::FileSystem& fs, const std::string& path,
                              const std::shared_ptr<const TSealKey>& old_key,
                              const TNewProtection& protection);

// The fresh file a change of protection builds beside the base.
std::string ProtectionFreshName(const std::string& path);

}  // namespace pelinor
