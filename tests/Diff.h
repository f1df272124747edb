// What differs, as a reader wants to see it: bytes made visible, texts
// compared line by line. Shared by the tests and the case driver; needs no
// GoogleTest.
#pragma once

#include <string>
#include <string_view>

#include "Support.h"

namespace TestKit {

// The bytes as text that shows every one of them: printable ASCII as it is,
// a backslash doubled, CR, LF and tab as \r, \n and \t, every other byte as
// \xNN.
std::string Shown(std::string_view bytes);

// The bytes as numbers, for data that is no text: two hex digits each, a
// blank before each.
std::string Hex(std::string_view bytes);

// The lines of want and got that differ, "-" before an expected line and "+"
// before an actual one, each under a heading that names what and the line;
// empty when the texts are equal. Lines are cut after each LF, which shows.
std::string LineDiff(std::string_view what, std::string_view want, std::string_view got);

// How got differs from want: the differing lines of standard error, then of
// standard output, and how the run ended; empty when they are equal.
std::string Differences(const Run& want, const Run& got);

}  // namespace TestKit
