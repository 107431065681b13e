#pragma once

#include "uProgramFolders.h"
#include "uSpellChecker.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The system's German dictionary with a user dictionary in a folder of the test's own. Tests that
// need the dictionary are skipped, with a word why, where it is not installed.
class TSpellTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FFolder.isValid());
        const TProgramFolders Folders = TProgramFolders::Determine(QString(), QString(), FFolder.path());
        FSettings.DictionaryFileName = Folders.DictionaryFileName();
        FSettings.AffixFileName = Folders.AffixFileName();
        FSettings.UserDictionaryFileName = Folders.UserDictionaryFileName();
        if (!QFile::exists(FSettings.DictionaryFileName)) {
            GTEST_SKIP() << "The German dictionary de_DE_frami is not installed (hunspell-de-de-frami).";
        }
    }

    // The settings with every file of the test's folder, as though the dictionary were missing.
    TSpellCheckSettings WithoutDictionary() const {
        TSpellCheckSettings Settings = FSettings;
        Settings.DictionaryFileName = FFolder.filePath(QStringLiteral("de_DE_frami.dic"));
        Settings.AffixFileName = FFolder.filePath(QStringLiteral("de_DE_frami.aff"));
        return Settings;
    }

    QTemporaryDir FFolder;
    TSpellCheckSettings FSettings;
};
