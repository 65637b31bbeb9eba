#pragma once
// The system's real process, files and shell with a recording desktop,
// scripted dialogs, preferences in memory and recorded timed runs: what the core, shell and
// window behaviour tests run on, with no window system.
#include "tests/support/MemoryPreferences.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingTimedRuns.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SubstitutePlatform.h"

namespace hinatamado::testing {

class RecordingPlatform : public SubstitutePlatform {
public:
    RecordingPlatform() {
        desktop_ = &recordingDesktop;
        dialogs_ = &scriptedDialogs;
        preferences_ = &memoryPreferences;
        timedRuns_ = &recordingTimedRuns;
    }
    RecordingDesktop recordingDesktop;
    ScriptedDialogs scriptedDialogs;
    MemoryPreferences memoryPreferences;
    RecordingTimedRuns recordingTimedRuns;
};

}  // namespace hinatamado::testing
