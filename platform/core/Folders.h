#pragma once
// Where the program is and where it may put scratch files. Paths are native
// (UTF-8) and folder names end in a '/'.
#include <string>

// The running program's full file name.
std::string GetModuleFileName();
// The folder of the running program.
std::string GetModuleFolder();

std::string GetCurrentFolder();
// False when the folder cannot be entered.
bool SetCurrentFolder(const std::string& folder);

// A folder of this user's own under the system's temporary folder ($TMPDIR or
// /tmp), created with owner-only rights. Throws std::system_error when it cannot
// be made or belongs to someone else.
std::string GetTempFolder();

// True when the path names an existing folder.
bool IsFolder(const std::string& path);
// True when the path names anything that exists.
bool PathExists(const std::string& path);
