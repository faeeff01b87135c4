#pragma once
// A background file the desk could not write, told as the desk tells every failed save: the
// warning sound and the toast naming the file and the system's reason.

#include "files/write_failure.h"
#include "windows/desk_control.h"

namespace tavlo {

inline void tellSaveFailed(DeskControl &desk, const WriteFailure &failure) {
    desk.saveFailed(failure.file, failure.reason);
}

} // namespace tavlo
