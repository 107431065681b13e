// The test framework besides the windows' common headers.
#pragma once

#include "KestrelPchGui.h"

#include <QTest>
#include <gtest/gtest.h>
