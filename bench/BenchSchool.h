#pragma once

// The whole-school file the model's benchmarks share: 2,000 students in 15 subjects, made once.
#include "uProject.h"
#include "uSampleData.h"

inline const TMyAlbatrosProject& BenchSchool() {
    static const TKestrelOwned<TMyAlbatrosProject> Project = [] {
        TKestrelOwned<TMyAlbatrosProject> Made = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Made, 2000, 1, 15);
        return Made;
    }();
    return *Project;
}
