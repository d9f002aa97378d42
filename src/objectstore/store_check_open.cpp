// The file entry of the object store's check: opens the base through the engine.
#include <exception>

#include "objectstore/qerno_cell_store.h"
#include "objectstore/store_check.h"

namespace pelinor {

void AppendObjectStoreFindings(const std::string& file_name, std::vector<std::string>& findings,
                               platform::FileSystem& fs) {
  if (!fs.exists(file_name)) {
    findings.push_back("the base file " + file_name + " does not exist");
    return;
  }
  try {
    // A check only reads: an interrupted change is seen undone, not undone.
    TQernoCellStore store(file_name, "", fs, /*read_only=*/true);
    TIOController io(&store);
    for (std::string& finding : CheckObjectStore(io)) findings.push_back(std::move(finding));
  } catch (const std::exception& e) {
    findings.push_back(std::string("the object store cannot be read: ") + e.what());
  }
}

}  // namespace pelinor
