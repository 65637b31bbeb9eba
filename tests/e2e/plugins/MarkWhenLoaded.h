#pragma once
// A plug-in someone else left beside a copy of the program: the moment the
// program's process loads it, before Qt asks it for anything, it appends its
// kind to the file HINATAMADO_TEST_PLUGIN_MARK names.
#include <cstdio>
#include <cstdlib>

#define HINATAMADO_MARK_WHEN_LOADED(kind)                                  \
    __attribute__((constructor)) static void MarkWhenLoaded() {            \
        if (const char* mark = std::getenv("HINATAMADO_TEST_PLUGIN_MARK")) \
            if (FILE* file = std::fopen(mark, "a")) {                      \
                std::fputs(kind "\n", file);                               \
                std::fclose(file);                                         \
            }                                                              \
    }
