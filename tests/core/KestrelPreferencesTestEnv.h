#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "KestrelTestIsolation.h"

#include <gtest/gtest.h>

// Points the per-user configuration folder and the machine-wide registry file into a temporary folder for
// the life of a test, so no test reads or writes the real ones (on Windows the registry is the test's
// own anyway: KestrelTestIsolation.h).
class KestrelPreferencesEnvironment : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        KestrelTestPointConfigFolder(ConfigFolder());
        qputenv("MYALBATROS_MACHINE_REGISTRY", MachineFile().toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("MYALBATROS_MACHINE_REGISTRY");
        if (FOldConfig.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", FOldConfig);
        }
    }

    QString Path(const QString& Name) const { return FDir.filePath(Name); }
    // The user's configuration folder (XDG_CONFIG_HOME; on Windows the roaming application data).
    QString ConfigFolder() const { return FDir.filePath(QStringLiteral("config")); }
    QString MachineFile() const { return FDir.filePath(QStringLiteral("machine.xml")); }
    QString UserRegistryFile() const { return FDir.filePath(QStringLiteral("config/Norvane/registry.xml")); }

    static void WriteFile(const QString& Name, const QByteArray& Bytes) {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Name.toStdString();
        File.write(Bytes);
    }
    static QByteArray Content(const QString& Name) {
        QFile File(Name);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir FDir;
    QByteArray FOldConfig;
};
