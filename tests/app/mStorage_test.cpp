/*
 * Checks where the storage module keeps settings: in the registry, per user, under a fixed program
 * path. GetStoragePath puts the Software prefix before that path and then joins subdirectory and
 * key with backslashes.
 */
#include "mStorage.h"

#include "../core/KestrelPreferencesTestEnv.h"

class TStorageModuleTest : public KestrelPreferencesEnvironment {};

TEST_F(TStorageModuleTest, OwnsAnActiveUserRegistryStoreUnderTheProgramsPath) {
    TStorageModule Module;
    EXPECT_TRUE(Module.Storage().Active());
    EXPECT_EQ(Module.Storage().Location(), cslRegistry);
    EXPECT_EQ(Module.Storage().StorageType(), cstUser);
    EXPECT_EQ(Module.Storage().StoragePath(), QStringLiteral("Norvane\\Albatros 7 - MyAlbatros"));
}

TEST_F(TStorageModuleTest, GetStoragePathJoinsTheStorePathSubdirAndVersionedKey) {
    struct TCase {
        const char* Key;
        const char* Subdir;
        int Version;
        const char* Expected;
    };
    // A version above zero is appended to the key, as 3 gives StudentsView.3; 0 and -1 add
    // nothing. An empty subdirectory or key leaves no extra backslash.
    const TCase Cases[] = {
        {"Forms\\SubjectsView", "Ansichten", 0,
         "Software\\Norvane\\Albatros 7 - MyAlbatros\\Ansichten\\Forms\\SubjectsView"},
        {"Forms\\StudentsView", "Ansichten", 3,
         "Software\\Norvane\\Albatros 7 - MyAlbatros\\Ansichten\\Forms\\StudentsView.3"},
        {"Forms\\X", "", -1, "Software\\Norvane\\Albatros 7 - MyAlbatros\\Forms\\X"},
        {"", "Ansichten", 0, "Software\\Norvane\\Albatros 7 - MyAlbatros\\Ansichten"},
    };
    TStorageModule Module;
    for (const TCase& Case : Cases) {
        EXPECT_EQ(
            Module.GetStoragePath(QString::fromUtf8(Case.Key), QString::fromUtf8(Case.Subdir), Case.Version),
            QString::fromUtf8(Case.Expected))
            << Case.Key << " " << Case.Version;
    }
}
