/*
 * Turns a CherryTree document into a tree of TCherryNode and passes it to a foreign-notes visitor.
 * A .ctd file goes through TCherryParser in document mode. A .ctb file goes through
 * TCherryDatabase, which reads the SQLite rows and flattens each rich-text body with TCherryParser
 * in body mode. Both paths collect code boxes and tables as objects with character offsets and put
 * them into the text with Place. TCherrySource loads the tree once into roots_; Survey then counts
 * it with Count and Read walks it with Emit.
 */
#include "logic/cherrytree_notes.h"

#include <expat.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace pelinor {
namespace {

// Something placed inside a node's text at a character offset.
struct TEmbedded {
  // Counted in characters (UTF-8 code points), not bytes. An offset of zero or less lands before
  // the first character, and one past the end lands after the last.
  long Offset = 0;
  std::string Text;
};

// The text with each embedded object inserted at its character offset.
std::string Place(const std::string& text, std::vector<TEmbedded> objects) {
  std::stable_sort(objects.begin(), objects.end(), [](const TEmbedded& a, const TEmbedded& b) { return a.Offset < b.Offset; });
  std::string out;
  std::size_t next = 0;
  long chars = 0;
  // Objects are emitted at each character start whose count reaches their offset, and the extra
  // pass at i == size places those due at the end. Example: for text "aé" (bytes 61 C3 A9) with an
  // object at offset 1, at i=0 chars is 0, so nothing goes out. At i=1 (C3, a lead byte) chars is
  // 1, so the object goes before é. A9 is a continuation byte and is not counted.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool boundary = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (boundary) {
      while (next < objects.size() && objects[next].Offset <= chars) out += objects[next++].Text;
      ++chars;
    }
    if (i < text.size()) out += text[i];
  }
  while (next < objects.size()) out += objects[next++].Text;
  return out;
}

// Each row becomes one line of tab-separated cells, after a leading newline; rows {{a,b},{c}} give
// "\na\tb\nc\n".
std::string TableText(const std::vector<std::vector<std::string>>& rows) {
  std::string out = "\n";
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "\t" : "") + row[i];
    out += "\n";
  }
  return out;
}

// The expat walk of both forms: a document of nodes (.ctd) or the body of
// one node (.ctb's rich text, whose root element is "node" too).
class TCherryParser {
 public:
  // When document is true, the root must be cherrytree and hold node elements. When it is false,
  // the root element, whatever its name, is treated as one node body, which ends up in body.
  explicit TCherryParser(bool document) : document_(document) {}

  // Parses the whole input in one expat call. The handlers fill roots or body through this object,
  // which is set as user data. On failure, problem holds a reason and false is returned.
  bool Parse(std::string_view bytes, std::string& problem) {
    XML_Parser p = XML_ParserCreate("UTF-8");
    if (p == nullptr) {
      problem = "нет памяти для разбора XML";
      return false;
    }
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, &Start, &End);
    XML_SetCharacterDataHandler(p, &Chars);
    XML_SetStartDoctypeDeclHandler(p, &Doctype);
    XML_SetEntityDeclHandler(p, &Entity);
    parser_ = p;
    const bool ok = XML_Parse(p, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF)), 1) ==
                    XML_STATUS_OK;
    if (!ok) {
      // A reason set by Stop is used instead of expat's own error, because a stopped parse also
      // reports failure.
      problem = error_.empty() ? std::string("XML повреждён: ") + XML_ErrorString(XML_GetErrorCode(p)) + ", строка " +
                                     std::to_string(XML_GetCurrentLineNumber(p))
                               : error_;
    } else if (document_ && !saw_root_) {
      problem = "это не документ CherryTree";
    }
    XML_ParserFree(p);
    return ok && problem.empty();
  }

  std::vector<TCherryNode> roots;
  TCherryNode body;  // the one node of a .ctb rich-text body

 private:
  struct TOpen {
    TCherryNode node;
    std::string text;
    std::vector<TEmbedded> objects;
  };

  static const char* Attr(const XML_Char** attrs, const char* name) {
    for (int i = 0; attrs[i]; i += 2) {
      if (std::strcmp(attrs[i], name) == 0) return attrs[i + 1];
    }
    return "";
  }

  void Stop(const std::string& why) {
    if (error_.empty()) error_ = why;
    XML_StopParser(parser_, XML_FALSE);
  }

  // Any document type declaration or entity declaration ends the parse, so no entity is ever
  // expanded.
  static void XMLCALL Doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<TCherryParser*>(self)->Stop("в XML есть объявление типа документа; такие файлы не читаются");
  }
  static void XMLCALL Entity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                             const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<TCherryParser*>(self)->Stop("в XML объявлены сущности; такие файлы не читаются");
  }

  // depth_ counts open elements, starting at 1 for the root. Elements not handled below are
  // ignored, and so is their character data, because target_ stays null.
  static void XMLCALL Start(void* data, const XML_Char* tag, const XML_Char** attrs) {
    auto& self = *static_cast<TCherryParser*>(data);
    const std::string name = tag;
    ++self.depth_;
    // Text is taken only up to the next element: an element inside a text
    // element (never in a real document) may move the string it points to.
    self.target_ = nullptr;
    // In body mode the single open entry for the root is created here. It is finished when depth_
    // returns to 0.
    if (self.depth_ == 1) {
      if (self.document_ && name != "cherrytree") return self.Stop("это не документ CherryTree");
      self.saw_root_ = true;
      if (!self.document_) self.open_.push_back({});
      return;
    }
    if (name == "node" && self.document_) {
      // More than 1000 open nodes stops the parse rather than growing the tree further.
      if (self.open_.size() > 1000) return self.Stop("узлы вложены глубже 1000 уровней");
      TOpen open;
      open.node.Name = Attr(attrs, "name");
      open.node.Tags = Attr(attrs, "tags");
      open.node.Created = std::strtod(Attr(attrs, "ts_creation"), nullptr);
      open.node.Saved = std::strtod(Attr(attrs, "ts_lastsave"), nullptr);
      self.open_.push_back(std::move(open));
      return;
    }
    if (self.open_.empty()) return;
    if (name == "rich_text") {
      self.target_ = &self.open_.back().text;
    } else if (name == "codebox") {
      // A code box starts with a newline, Chars appends its text, and End adds the closing
      // newline.
      self.open_.back().objects.push_back({std::strtol(Attr(attrs, "char_offset"), nullptr, 10), "\n"});
      self.target_ = &self.open_.back().objects.back().Text;
    } else if (name == "table") {
      self.rows_.clear();
      // Only one table is gathered at a time. Rows and cells collect in rows_ until End turns them
      // into one object at this offset.
      self.table_offset_ = std::strtol(Attr(attrs, "char_offset"), nullptr, 10);
    } else if (name == "row") {
      self.rows_.emplace_back();
    } else if (name == "cell" && !self.rows_.empty()) {
      // A cell before any row is skipped, so rows_.back() exists here.
      self.rows_.back().emplace_back();
      self.target_ = &self.rows_.back().back();
    } else if (name == "encoded_png") {
      ++self.open_.back().node.Pictures;
    }
  }

  static void XMLCALL End(void* data, const XML_Char* tag) {
    auto& self = *static_cast<TCherryParser*>(data);
    const std::string name = tag;
    --self.depth_;
    self.target_ = nullptr;
    if (self.open_.empty()) return;
    // In document mode a node closes when it is not the root, meaning depth_ is still at least 1
    // after the decrement. In body mode the root's end closes the single entry. The finished node
    // goes to body, to roots when no parent is open, or else to the parent's Children.
    if ((name == "node" && self.document_ && self.depth_ >= 1) || (self.depth_ == 0 && !self.document_)) {
      TOpen done = std::move(self.open_.back());
      self.open_.pop_back();
      done.node.Text = Place(done.text, std::move(done.objects));
      if (!self.document_) self.body = std::move(done.node);
      else if (self.open_.empty()) self.roots.push_back(std::move(done.node));
      else self.open_.back().node.Children.push_back(std::move(done.node));
    } else if (name == "codebox" && !self.open_.back().objects.empty()) {
      self.open_.back().objects.back().Text += "\n";
    } else if (name == "table") {
      self.open_.back().objects.push_back({self.table_offset_, TableText(self.rows_)});
      self.rows_.clear();
    }
  }

  static void XMLCALL Chars(void* data, const XML_Char* s, int length) {
    auto& self = *static_cast<TCherryParser*>(data);
    if (self.target_) self.target_->append(s, static_cast<std::size_t>(length));
  }

  bool document_;
  XML_Parser parser_ = nullptr;
  std::string error_;
  bool saw_root_ = false;
  int depth_ = 0;
  std::vector<TOpen> open_;
  // Where character data goes right now: a node's text, a code box or a table cell. When it is
  // null, the data is dropped.
  std::string* target_ = nullptr;
  std::vector<std::vector<std::string>> rows_;
  long table_offset_ = 0;
};

// The tree as notes and folders.
bool Emit(const TCherryNode& node, const std::string& path, TForeignVisitor& v) {
  // A leaf becomes a note. A node with children becomes a folder that holds a note for its own
  // text (only when that text is not empty), followed by its children, whose paths are extended by
  // "/" and the child's name. Any false from the visitor stops the walk and is returned.
  TForeignNote note;
  note.Name = node.Name;
  note.Topic = node.Tags;
  note.Text = node.Text;
  // Times of 0 or less count as unknown, and an unknown save time falls back to the creation time.
  note.Created = node.Created > 0 ? platform::from_unix_time(node.Created) : 0;
  note.Modified = node.Saved > 0 ? platform::from_unix_time(node.Saved) : note.Created;
  note.Source = path;
  if (node.Pictures > 0) v.Remark(path, std::to_string(node.Pictures) + " картин(ок) не перенесено: заметка хранит только текст");
  if (node.Children.empty()) return v.Note(std::move(note));
  if (!v.EnterFolder(node.Name)) return false;
  if (!node.Text.empty() && !v.Note(std::move(note))) return false;
  for (const TCherryNode& child : node.Children) {
    if (!Emit(child, path + "/" + child.Name, v)) return false;
  }
  return v.LeaveFolder();
}

// Mirrors Emit: a leaf is one note, and a node with children adds a folder, plus a note when its
// text is not empty. Example: a root with text and two leaf children gives 3 notes and 1 folder.
// folders is only ever added to.
int Count(const std::vector<TCherryNode>& nodes, int& folders) {
  int notes = 0;
  for (const TCherryNode& n : nodes) {
    if (n.Children.empty()) {
      ++notes;
    } else {
      ++folders;
      notes += (n.Text.empty() ? 0 : 1) + Count(n.Children, folders);
    }
  }
  return notes;
}

// The .ctb form: tables node (node_id, name, txt, syntax, tags, is_richtxt,
// ts_creation, ts_lastsave, ...), children (node_id, father_id, sequence),
// codebox and grid (node_id, offset, txt, ...) and image (node_id, offset).
class TCherryDatabase {
 public:
  // Opens the file read-only. db_ is used only while ReadAll runs, and the handle is closed right
  // after.
  bool Read(const std::string& path, std::vector<TCherryNode>& roots, std::string& problem) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      problem = std::string("файл не открывается как база SQLite: ") + sqlite3_errmsg(db);
      sqlite3_close(db);
      return false;
    }
    db_ = db;
    const bool ok = ReadAll(roots, problem);
    sqlite3_close(db);
    return ok;
  }

 private:
  using TRow = std::function<void(sqlite3_stmt*)>;

  // Calls row for each result row. With optional set, a statement that cannot be prepared (such as
  // one on a missing table) counts as success. An error while stepping still sets problem.
  bool Query(const char* sql, const TRow& row, std::string& problem, bool optional = false) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
      if (optional) return true;
      problem = std::string("это не документ CherryTree или он повреждён: ") + sqlite3_errmsg(db_);
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
      problem = std::string("документ CherryTree повреждён: ") + sqlite3_errmsg(db_);
      return false;
    }
    return true;
  }

  static std::string Text(sqlite3_stmt* st, int column) {
    const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return s ? std::string(s, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string();
  }

  bool ReadAll(std::vector<TCherryNode>& roots, std::string& problem) {
    struct TFlat {
      TCherryNode node;
      bool rich = false;
      std::string raw;
      std::vector<TEmbedded> objects;
    };
    std::map<long long, TFlat> nodes;
    if (!Query("SELECT node_id, name, txt, syntax, tags, is_richtxt, ts_creation, ts_lastsave FROM node",
               [&](sqlite3_stmt* st) {
                 TFlat& f = nodes[sqlite3_column_int64(st, 0)];
                 f.node.Name = Text(st, 1);
                 f.raw = Text(st, 2);
                 // The text counts as rich XML when is_richtxt is set or the syntax is
                 // "custom-colors".
                 f.rich = sqlite3_column_int(st, 5) != 0 || Text(st, 3) == "custom-colors";
                 f.node.Tags = Text(st, 4);
                 f.node.Created = sqlite3_column_double(st, 6);
                 f.node.Saved = sqlite3_column_double(st, 7);
               },
               problem)) {
      return false;
    }
    // Attaches an object to its node using the row's node_id and offset. Rows for unknown nodes
    // are dropped.
    auto embed = [&](sqlite3_stmt* st, std::string text) {
      const auto found = nodes.find(sqlite3_column_int64(st, 0));
      if (found != nodes.end()) found->second.objects.push_back({static_cast<long>(sqlite3_column_int64(st, 1)), std::move(text)});
    };
    Query("SELECT node_id, offset, txt FROM codebox", [&](sqlite3_stmt* st) { embed(st, "\n" + Text(st, 2) + "\n"); },
          problem, true);
    Query("SELECT node_id, offset, txt FROM grid",
          [&](sqlite3_stmt* st) {
            // The grid XML is wrapped in a body root and parsed in body mode. Its flattened table
            // text becomes the object, and a grid that fails to parse is left out.
            TCherryParser table(false);
            std::string why;
            // A grid's txt is a <table> of rows and cells.
            if (table.Parse("<node>" + Text(st, 2) + "</node>", why)) embed(st, table.body.Text);
          },
          problem, true);
    Query("SELECT node_id FROM image",
          [&](sqlite3_stmt* st) {
            const auto found = nodes.find(sqlite3_column_int64(st, 0));
            if (found != nodes.end()) ++found->second.node.Pictures;
          },
          problem, true);
    // The optional queries report step errors only through problem, so it is checked here.
    if (!problem.empty()) return false;
    std::map<long long, std::vector<std::pair<long long, long long>>> children;  // father -> (sequence, node)
    if (!Query("SELECT node_id, father_id, sequence FROM children",
               [&](sqlite3_stmt* st) {
                 children[sqlite3_column_int64(st, 1)].emplace_back(sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 0));
               },
               problem)) {
      return false;
    }
    for (auto& [id, f] : nodes) {
      if (f.rich) {
        std::string why;
        int pictures = 0;
        // Rich text that cannot be flattened is kept as its raw XML.
        if (!FlattenRichText(f.raw, f.node.Text, pictures, why)) f.node.Text = f.raw;
        f.node.Pictures += pictures;
      } else {
        f.node.Text = f.raw;
      }
      // Objects are placed after flattening, so their offsets count characters of the flattened
      // text.
      f.node.Text = Place(f.node.Text, std::move(f.objects));
    }
    // From the top (father 0) down; a node met twice (a damaged table) once.
    std::map<long long, bool> placed;
    std::function<void(long long, std::vector<TCherryNode>&, int)> build = [&](long long father, std::vector<TCherryNode>& into,
                                                                          int depth) {
      auto found = children.find(father);
      if (found == children.end() || depth > 1000) return;
      // Sorting the pairs orders children by sequence, then by node id.
      std::sort(found->second.begin(), found->second.end());
      for (const auto& [sequence, id] : found->second) {
        const auto node = nodes.find(id);
        // placed also breaks cycles in children. Nodes never reached from father 0 are left out of
        // the tree.
        if (node == nodes.end() || placed[id]) continue;
        placed[id] = true;
        into.push_back(node->second.node);
        build(id, into.back().Children, depth + 1);
      }
    };
    build(0, roots, 0);
    return true;
  }

  sqlite3* db_ = nullptr;
};

class TCherrySource final : public TForeignSource {
 public:
  explicit TCherrySource(std::string path) : path_(std::move(path)) {}

  std::string KindName() const override { return "документ CherryTree"; }
  std::string Title() const override {
    // Takes the part after the last '/' and drops the last extension, unless the dot starts the
    // name: "/x/notes.ctb" gives "notes", while ".ctd" stays ".ctd".
    std::string name = path_.substr(path_.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  }

  bool Survey(int& notes, int& folders, std::string& problem) override {
    folders = 0;
    if (!Load(problem)) return false;
    notes = Count(roots_, folders);
    return true;
  }

  bool Read(TForeignVisitor& visitor, std::string& problem) override {
    if (!Load(problem)) return false;
    for (const TCherryNode& node : roots_) {
      if (!Emit(node, node.Name, visitor)) break;
    }
    return true;
  }

 private:
  bool Load(std::string& problem) {
    if (loaded_) return true;
    // Only a name ending in ".ctd" (in exactly that case) is read as XML; any other path is opened
    // as SQLite.
    const bool xml = path_.size() >= 4 && path_.compare(path_.size() - 4, 4, ".ctd") == 0;
    if (xml) {
      std::ifstream in(path_, std::ios::binary);
      if (!in) {
        problem = "файл не удалось прочитать";
        return false;
      }
      std::ostringstream bytes;
      bytes << in.rdbuf();
      if (!ReadCherryXml(bytes.str(), roots_, problem)) return false;
    } else if (!TCherryDatabase().Read(path_, roots_, problem)) {
      return false;
    }
    loaded_ = true;
    return true;
  }

  std::string path_;
  bool loaded_ = false;
  std::vector<TCherryNode> roots_;
};

}  // namespace

bool ReadCherryXml(std::string_view bytes, std::vector<TCherryNode>& nodes, std::string& problem) {
  TCherryParser parser(true);
  if (!parser.Parse(bytes, problem)) return false;
  nodes = std::move(parser.roots);
  return true;
}

bool FlattenRichText(std::string_view xml, std::string& text, int& pictures, std::string& problem) {
  TCherryParser parser(false);
  // In body mode the root's name is not checked. The text and picture count come from the single
  // body node.
  if (!parser.Parse(xml, problem)) return false;
  text = parser.body.Text;
  pictures = parser.body.Pictures;
  return true;
}

std::unique_ptr<TForeignSource> OpenCherryTree(const std::string& path) { return std::make_unique<TCherrySource>(path); }

}  // namespace pelinor
