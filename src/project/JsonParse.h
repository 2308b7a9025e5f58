#pragma once

#include "project/JsonMembers.h"

#include <string_view>

/// Parses JSON text into `out` in time linear in its size: members are appended as read, and a
/// repeated name replaces the earlier value in its place, as the library's own parser does (the
/// ordered tree looks names up one by one, which made an object of many members take quadratic
/// time). False when the text is not one well-formed JSON value; `out` is then unspecified.
bool ParseJsonText(std::string_view text, TJson& out);
