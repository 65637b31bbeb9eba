#pragma once
// The system's real process, files and shell with a recording desktop,
// scripted dialogs and preferences in memory: what the core, shell and
// window behaviour tests run on, with no window system.
#include "tests/support/MemoryPreferences.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SubstitutePlatform.h"

namespace hinatamado::testing {

class RecordingPlatform : public SubstitutePlatform {
public:
    RecordingPlatform() {
        desktop_ = &recordingDesktop;
        dialogs_ = &scriptedDialogs;
        preferences_ = &memoryPreferences;
    }
    RecordingDesktop recordingDesktop;
    ScriptedDialogs scriptedDialogs;
    MemoryPreferences memoryPreferences;
};

}  // namespace hinatamado::testing
