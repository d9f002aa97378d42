// Zim notebooks: a folder with notebook.zim, each page a text file with a
// header ("Content-Type: text/x-zim-wiki", "Wiki-Format: ...",
// "Creation-Date: ..." and a blank line) before its wiki text. A page is a
// note (its name from the file name: "_" for a blank, "%XX" for other
// characters), its sub-pages (the folder of the same name) make it a folder
// that holds the page's own note; the wiki markup stays as text, the
// Creation-Date is the creation time, the file's time the modification.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "logic/foreign_notes.h"

namespace pelinor {

// A page's header and text; false when the header is not a Zim header (the
// whole file is then the text).
bool SplitZimPage(std::string_view text, std::string_view& body, std::string& creation_date);
// A page's file name (without ".txt") as the page's name.
std::string ZimPageName(std::string_view stem);

std::unique_ptr<TForeignSource> OpenZimNotebook(const std::string& path);

}  // namespace pelinor
