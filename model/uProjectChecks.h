#pragma once

#include <QStringList>

class TMyAlbatrosProject;

// The consistency checks of a teacher data file: references, grades against the grade catalog,
// tokens against their catalogs, duplicate IDs and course numbers, bytes after the data.
// One line for each finding, in the order the file holds its objects; none when all is well.
QStringList CheckProject(const TMyAlbatrosProject& Project);
