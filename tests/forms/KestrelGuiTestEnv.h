#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// One QApplication for a widget test program, on the offscreen platform unless one is chosen.
class TKestrelGuiEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        FApplication = std::make_unique<QApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApplication.reset(); }

private:
    int FArgc = 1;
    char FName[16] = "kestrel_tests";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

inline testing::Environment* const KestrelGuiEnvironment =
    testing::AddGlobalTestEnvironment(new TKestrelGuiEnvironment);
