#pragma once

// The data-object tree, its storage and its binary form; each concern has a header of its own.
#include "KestrelDataNodes.h"
#include "KestrelDataRegistries.h"
#include "KestrelDataSerializer.h"
#include "KestrelDataStorageBin.h"
#include "KestrelDataStorageObject.h"
