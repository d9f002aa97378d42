// Writes the seed bases of the fuzz corpus: small real bases made by the
// project. Usage: make_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "objectstore/projector.h"
#include "platform/memory_file_system.h"

using namespace pelinor;

namespace {

void Save(platform::MemoryFileSystem& fs, const std::string& dir, const std::string& name) {
  const auto& bytes = fs.bytes("/seed.esf");
  std::ofstream(dir + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  platform::MemoryFileSystem fs;
  {
    TProjector p("/seed.esf", "seed", true, fs);
  }
  Save(fs, dir, "seed-empty.esf");
  {
    TProjector p("/seed.esf", "seed", true, fs);
    TZIP root, a, b, n1, n2, n3;
    p.GetRootZIP(root);
    p.CreateFolder(root, "\xCF\xE0\xEF\xEA\xE0", a);  // "Папка"
    p.CreateFolder(a, "sub", b);
    p.CreateNote(a, _NoZIP, "first", n1);
    p.SetTopic(n1, "topic", "people");
    p.SetNoteText(n1, 1, "text\r\nline two");
    p.SetSchedule(n1, 3, 46400.5, 46300.25);
    p.CreateNote(b, n1, "continued", n2);
    p.AddAttachment(n2, TAttachment{2, "attached"});
    p.CreateNote(root, _NoZIP, "buried", n3);
    p.Bury(n3);
  }
  Save(fs, dir, "seed-notes.esf");
  {
    TProjector p("/seed.esf", "seed", true, fs);
    TZIP root;
    p.GetRootZIP(root);
    for (int i = 0; i < 30; ++i) {
      TZIP n;
      p.CreateNote(root, _NoZIP, "n" + std::to_string(i), n);
      p.SetNoteText(n, 1, std::string(static_cast<std::size_t>(40 * (i % 7)), 'a'));
      if (i % 3 == 0) p.SetNoteText(n, 1, "short");  // leaves holes behind
    }
  }
  Save(fs, dir, "seed-holes.esf");
  return 0;
}
