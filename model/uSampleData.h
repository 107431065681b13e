#pragma once

#include <cstdint>

class TMyAlbatrosProject;

// Fills a project with a plausible teacher data file: German names, classes of the three grade kinds,
// the catalogs, one course per student and subject with some grades missing, standard assessment
// texts and certificate comments, and a column layout. The same count and seed give the same file,
// byte for byte, object identifiers included, except the options
// record's, which the project makes itself. The project's earlier content is cleared first.
void GenerateSampleData(TMyAlbatrosProject& Project, int StudentCount, uint32_t Seed);
// The same with SubjectCount courses per student (at most 20); 0 draws 8 to 15 from the seed.
void GenerateSampleData(TMyAlbatrosProject& Project, int StudentCount, uint32_t Seed, int SubjectCount);
