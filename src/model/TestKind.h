#pragma once

// The kind of a stored test, as the program passes it around. Its facts (code,
// comparison type code, word, table) are in KadTestKind.h; codes from outside
// (SQL rows, drag data, comparison types, command-line words) are decoded once
// where they enter, into std::optional<TestKind>.
enum class TestKind : int { Astrand = 0, WHO = 1, YMCA = 2 };
