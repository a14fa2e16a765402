// What the page's score storage (web/scores.js, its `answers`) answers the
// program; the two lists must hold the same numbers.
#pragma once

namespace triovang::storageAnswers {

constexpr int done = 0;
// The browser gives the page no storage, or it failed.
constexpr int unavailable = 1;
// The storage is over its quota.
constexpr int full = 2;
// The storage holds no such file.
constexpr int missing = 3;
// Another tab kept the scores to itself longer than a save waits.
constexpr int busy = 4;

}  // namespace triovang::storageAnswers
