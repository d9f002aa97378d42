// The object store's integrity check: walks every folder and note reachable
// from the global record's ROOT folder and reports, in plain words, what
// does not load or does not agree. It only reads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objectstore/io_controller.h"
#include "objectstore/sealed_record.h"
#include "platform/file_system.h"

namespace pelinor {

class TPreProjector;

// Findings for the base behind io; empty when everything agrees:
//  - the global record loads and names a ROOT folder without a parent;
//  - every object reachable from ROOT loads without error codes;
//  - each folder's parent and each note's folder is the folder whose list
//    holds it, and no object is listed twice;
//  - no name code is above the global record's counter;
//  - a note's ancestor lists it as a continuation and each listed
//    continuation names the note as its ancestor, without loops.
std::vector<std::string> CheckObjectStore(TIOController& io);
std::vector<std::string> CheckObjectStore(TPreProjector& projector);

// Opens the base file read-only through the engine and appends the findings
// of CheckObjectStore; a base that cannot be opened is one finding. An
// encrypted base is read with key (which must fit its seal header; a key
// that does not, or none, is a finding).
void AppendObjectStoreFindings(const std::string& file_name, std::vector<std::string>& findings,
                               platform::FileSystem& fs = platform::posix_file_system(),
                               const std::shared_ptr<const TSealKey>& key = nullptr);

// The seal header of the base file, read without writing anything; nullopt
// for a base that is not encrypted. Raises ESealDamaged for a damaged
// header and the engine's errors for a file that cannot be opened.
std::optional<TSealHeader> ReadSealHeaderOfFile(const std::string& file_name,
                                                platform::FileSystem& fs = platform::posix_file_system());

}  // namespace pelinor
