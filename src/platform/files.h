// The file operations of loading and saving the settings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

// True when the metadata of `path` can be read: something of that name exists, whatever it
// is. False for every failure (missing, a folder above it missing, access refused).
bool metadata_readable(const std::filesystem::path& path);

// Creates `folder` together with every missing folder above it. Succeeds when it is a
// folder already.
Result<void> create_folders(const std::filesystem::path& folder);

// The whole content of a file. A folder cannot be read.
Result<std::string> read_file(const std::filesystem::path& path);

// Replaces the file at `path` (or creates it) so that it holds the old content or the new
// content whole, never a part: the content goes to a new file in the same folder, is
// flushed to disk and renamed over `path`. On failure the new file is removed again.
// What the user set on the file stays: through a symbolic link (or a chain of them) the file
// it leads to is replaced, in its own folder, and the links stay; the new file takes over
// the old one's mode, and its owner and group where the process may give them (Linux), or
// its attributes and security (Windows, where a read-only file is refused). A link that
// leads nowhere yet: Linux creates the file that it names; Windows replaces the link.
Result<void> replace_file(const std::filesystem::path& path, std::string_view content);

} // namespace platform
