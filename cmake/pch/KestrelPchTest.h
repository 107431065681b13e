// The test framework besides the lower layers' common headers.
#pragma once

#include "KestrelPchCore.h"

#include <gtest/gtest.h>
