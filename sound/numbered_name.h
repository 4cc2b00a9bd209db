// The numbered file names of the sound dumps: the game's name with _000, _001, ... and the
// dump's extension, the first one that no file has yet.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdio>
#include <string>

enum class NumberedName { FOUND, TOO_LONG, NONE_FREE };

// The first free name base_NNN<extension>, NNN from 000 to 100000, into out; TOO_LONG as soon
// as a name tried reaches name_limit characters.
inline NumberedName Free_Numbered_Name(const std::string& base, const char* extension, size_t name_limit,
                                       std::string& out)
{
    constexpr int LAST_NUMBER = 100000;
    for (int i = 0; i <= LAST_NUMBER; ++i) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "_%03d%s", i, extension);
        out = base + suffix;
        if (out.size() >= name_limit) return NumberedName::TOO_LONG;
        if (!Platform_File_Exists(out)) return NumberedName::FOUND;
    }
    return NumberedName::NONE_FREE;
}
