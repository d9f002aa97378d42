// The file entry of the object store's check: opens the base through the engine.
#include <exception>

#include "objectstore/qerno_cell_store.h"
#include "objectstore/sealed_cell_store.h"
#include "objectstore/store_check.h"

namespace pelinor {

namespace {

// The store of the base as the object store reads it: through its seal
// when it is encrypted. Raises ESealDamaged when it cannot be opened so.
std::unique_ptr<TCellStore> Unsealed(std::unique_ptr<TCellStore> store,
                                     const std::shared_ptr<const TSealKey>& key) {
  const std::optional<TSealHeader> header = ReadSealHeader(*store);
  if (!header) return store;
  if (!key) throw ESealDamaged("the base is encrypted and no key was given");
  if (!KeyFitsHeader(*header, *key)) throw ESealDamaged("the key given does not fit the base");
  return std::make_unique<TSealedCellStore>(std::move(store), key);
}

}  // namespace

void AppendObjectStoreFindings(const std::string& file_name, std::vector<std::string>& findings,
                               platform::FileSystem& fs, const std::shared_ptr<const TSealKey>& key) {
  if (!fs.exists(file_name)) {
    findings.push_back("the base file " + file_name + " does not exist");
    return;
  }
  try {
    // A check only reads: an interrupted change is seen undone, not undone.
    std::unique_ptr<TCellStore> store =
        Unsealed(std::make_unique<TQernoCellStore>(file_name, "", fs, /*read_only=*/true), key);
    TIOController io(store.get());
    for (std::string& finding : CheckObjectStore(io)) findings.push_back(std::move(finding));
  } catch (const std::exception& e) {
    findings.push_back(std::string("the object store cannot be read: ") + e.what());
  }
}

std::optional<TSealHeader> ReadSealHeaderOfFile(const std::string& file_name, platform::FileSystem& fs) {
  TQernoCellStore store(file_name, "", fs, /*read_only=*/true);
  return ReadSealHeader(store);
}

}  // namespace pelinor
