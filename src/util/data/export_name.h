#pragma once

#include <string>

// The name of an exported music file comes from the packed file's contents: it is taken apart here
// and checked before a file of that name is created in the current folder.
namespace ExportName {

// The part after the last "/"; without one, after the last "\"; without either, the whole name.
std::string BareFileName(const std::string& name);

// A plain file name of the current folder: not empty, no path separator, no control character or
// NUL, no leading dot (so neither "." nor ".." nor a hidden file), and not the data file itself.
bool IsSafe(const std::string& bare_name);

}  // namespace ExportName
