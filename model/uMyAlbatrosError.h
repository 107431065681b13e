#pragma once

#include "KestrelExceptions.h"

// A failure of the teacher data model, with its German message.
KESTREL_DECLARE_EXCEPTION(EMyAlbatrosError, EKestrelException);
