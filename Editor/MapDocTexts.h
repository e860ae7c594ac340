#pragma once
// The file dialog of the text export and import commands.
#include <string>

// Asks for a text file, proposing the document's title with the text file's
// extension. True with the chosen path when the user confirmed.
bool PromptTextFileName(const std::string& defaultName, bool open, std::string& path);

// The name proposed for a title: the part after the last dot is replaced when it
// is a short extension (dot included at most 4 characters), else kept.
std::string ProposedTextFileName(const std::string& title, const std::string& extension);
