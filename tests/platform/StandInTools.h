#pragma once
// Stand-ins of the system's command-line tools, put first in PATH: each call
// leaves its argument vector (the tool's name first), NUL-separated, in a
// file of its own in the folder $FAKE_TOOL_LOG names.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

namespace hinatamado::testing {

using Call = std::vector<std::string>;

// The start of every stand-in's script: it records the call. What the
// stand-in does then follows it.
inline const std::string kRecordingStandIn = R"SH(#!/bin/sh
PATH=/usr/bin:/bin
n=$(ls "$FAKE_TOOL_LOG" | wc -l)
printf '%s\0' "${0##*/}" "$@" > "$FAKE_TOOL_LOG/$(printf %04d "$n")"
)SH";

// Writes the stand-in `name` into `folder`, runnable by anyone.
inline void WriteStandIn(const std::string& folder, const std::string& name, const std::string& script) {
    const std::string file = folder + "/" + name;
    WriteFileBytes(file, script);
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// The calls recorded in `log`, in the order they were made.
inline std::vector<Call> RecordedCalls(const std::string& log) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(log)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    std::vector<Call> calls;
    for (const std::string& name : names) {
        std::string bytes = ReadFileBytes(name);
        Call call;
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            call.push_back(bytes.substr(start, end - start));
        calls.push_back(call);
    }
    return calls;
}

}  // namespace hinatamado::testing
