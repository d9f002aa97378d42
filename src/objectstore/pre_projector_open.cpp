// Opening a base file: the constructor that makes the engine's database
// object for a file name.
#include "objectstore/error_codes.h"
#include "objectstore/hooks.h"
#include "objectstore/pre_projector.h"
#include "objectstore/qerno_cell_store.h"
#include "objectstore/sealed_cell_store.h"

namespace pelinor {
namespace {

// The folder of the base file, with its trailing separator.
std::string FolderOf(const std::string& file_name) {
  const std::size_t slash = file_name.find_last_of('/');
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

// The store of a base that is not encrypted: read as plain, an encrypted
// base's cells would pass for damaged sections.
std::unique_ptr<TCellStore> OpenPlainStore(const std::string& file_name, bool create_if_missing,
                                           platform::FileSystem& fs) {
  std::unique_ptr<TCellStore> store = OpenBaseFile(file_name, create_if_missing, fs);
  if (ReadSealHeader(*store)) throw ESealedBaseError("The base \"" + file_name + "\" is encrypted");
  return store;
}

}  // namespace

std::unique_ptr<TCellStore> OpenBaseFile(const std::string& file_name, bool create_if_missing,
                                         platform::FileSystem& fs) {
  if (!fs.exists(file_name) && !create_if_missing && !CallConfirmCreateHook(file_name)) {
    throw EProjectOpenError(GetMessage(err::kCreateFailed));
  }
  return std::make_unique<TQernoCellStore>(file_name, FolderOf(file_name), fs);
}

TPreProjector::TPreProjector(const std::string& file_name, const std::string& user_name,
                             bool create_if_missing, platform::FileSystem& fs)
    : FUserName(user_name), FFileName(SubstituteUserName(file_name, user_name)) {
  try {
    FDB = OpenPlainStore(FFileName, create_if_missing, fs);
  } catch (...) {
    FErrors.Add(err::kCreateFailed);
    throw;
  }
  OpenProject();
}

}  // namespace pelinor
