// Encrypted bases as the logic sees them: the key a typed password gives,
// and opening a base whether it is encrypted or not.
//
// A password becomes a key from its letters in capitals (code page 1251):
// the window's prompt turns whatever is typed into capitals and the
// command-line tool takes what its password file holds, and both must make
// the same key, as both open a base with a scrambled password whatever the
// case of the letters. (Only letters lose their case; a password of capitals
// and small letters is as strong as one of capitals alone.)
#pragma once

#include <memory>
#include <string>

#include "logic/user_dialogs.h"
#include "objectstore/projector.h"
#include "objectstore/sealed_cell_store.h"

namespace pelinor {

// How a base keeps its notes.
enum class TProtection : std::uint8_t {
  None,       // no password
  Scrambled,  // a password asked at opening; the contents are plain
  Encrypted,  // the contents sealed with a key made from the password
};

// The key typed gives a base derived with params. Raises std::bad_alloc
// when the memory the derivation needs cannot be had.
std::shared_ptr<const TSealKey> KeyOfPassword(const std::string& typed, const TSealParams& params);

// What opening a base's store came to.
enum class TUnseal {
  Plain,          // the base is not encrypted
  Unsealed,       // it is, and the key fits
  NoPassword,     // it is, and no password was given
  WrongPassword,  // it is, and the password given makes another key
  Damaged,        // its seal header is damaged: no key can be checked
};

// Opens the base at path for a projector, creating a missing file (a plain
// base) when create_new. An encrypted base is unsealed with key when that
// fits it, else with the password asked through dialogs, once; key is then
// the base's key, and null for a plain base. Unless the outcome is Plain or
// Unsealed, the result is null and nothing of the notes was read. header,
// when given, receives the seal header of an encrypted base. Raises what
// opening the file raises.
std::unique_ptr<TProjector> OpenBaseProjector(const std::string& path, bool create_new,
                                              platform::FileSystem& fs, TUserDialogs& dialogs,
                                              std::shared_ptr<const TSealKey>& key, TUnseal& outcome,
                                              TSealHeader* header = nullptr);

// The store of a new encrypted base at path (made, with its seal header,
// through fs), for a copy into it.
std::unique_ptr<TCellStore> CreateSealedBase(const std::string& path, platform::FileSystem& fs,
                                             const TSealHeader& header,
                                             std::shared_ptr<const TSealKey> key);

}  // namespace pelinor
