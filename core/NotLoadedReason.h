#pragma once
// Why a folder of the assets gave nothing to load, for the line that tells
// its author.
#include <string>

// In the words that follow the folder's name in that line, for the folder
// `name` in the folder `under` ("cave" in "Levels"):
// - the folder is not there: the file store's refusal of the name
//   (CFileSystemSource::NameRefusal), else "has no folder Levels/cave";
// - `file` is given and is not in the folder: "has no file
//   Levels/cave/level.xml";
// - else "": the folder is there, and so is `file` when it is given; a
//   caller that names no file learns nothing of the files in the folder
//   (or there are no assets to look in).
std::string NotLoadedReason(const std::string& under, const std::string& name, const std::string& file = {});
