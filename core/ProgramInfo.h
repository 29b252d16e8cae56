#pragma once
#include <string>

// Folder of the running program, with a trailing '/'.
std::string ProgramFolder();

// Folder the program's data files are read from (architecture files, sdram.ini, HTML pages,
// pictures, the help folder): the installed data folder, or the program's folder in a build
// tree. With a trailing '/'.
std::string DataFolder();

// The user's folder for data files the program writes (XDG_DATA_HOME/ormix/): nothing is
// ever written under the install prefix. With a trailing '/'.
std::string UserDataFolder();

// A data file the user may change: the user's copy when there is one, else the shipped one.
std::string FindDataFile(const std::string& dataFolder, const std::string& name);

// "0.9.1.0"
std::string ProgramVersionText();

// Where users send feedback (set when the program is built), and a mailto: link to it with
// the subject filled in.
std::string FeedbackAddress();
std::string FeedbackLink(const std::string& subject);
