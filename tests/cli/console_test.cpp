// vantorel-cli's writing to a Windows console: which writer an output gets,
// and where a flush may cut the UTF-8 text without splitting a letter.

#include "cli/console.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

TEST(ConsoleWriter, ConsoleGetsWideTextOtherOutputsTheBytes) {
    static_assert(cli::ChooseWriter(true) == cli::Writer::kWideConsole);
    static_assert(cli::ChooseWriter(false) == cli::Writer::kBytes);
}

#ifndef _WIN32
// Outputs other than a Windows console receive exactly the UTF-8 bytes,
// without a byte-order mark.
TEST(ConsoleWriter, BytesPassUnchanged) {
    std::ostringstream bytes;
    {
        cli::ConsoleOutput out(cli::ConsoleOutput::Which::kOutput, bytes);
        EXPECT_EQ(out.writer(), cli::Writer::kBytes);
        out.stream() << "z\u03B1\u00B7\u221A \u2192 z\u03B2\n";
    }
    EXPECT_EQ(bytes.str(), "z\xCE\xB1\xC2\xB7\xE2\x88\x9A \xE2\x86\x92 z\xCE\xB2\n");
}
#endif

struct Cut {
    const char* text;
    std::size_t whole;
};

class WholeUtf8 : public testing::TestWithParam<Cut> {};

TEST_P(WholeUtf8, KeepsBackAnUnfinishedLetter) {
    EXPECT_EQ(cli::WholeUtf8Length(GetParam().text), GetParam().whole) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WholeUtf8,
    testing::Values(Cut{"", 0}, Cut{"n = 293", 7}, Cut{"z\xCE\xB1", 3}, // zα whole
                    Cut{"z\xCE", 1},                                    // α's first byte
                    Cut{"\xE2\x88\x9A", 3},                             // √ whole
                    Cut{"a\xE2\x88", 1},                                // √ lacks its last byte
                    Cut{"a\xE2", 1},                                    // √'s first byte only
                    Cut{"\xF0\x9F\x98\x80", 4},                         // a four-byte letter whole
                    Cut{"ab\xF0\x9F\x98", 2},                           // the same, one byte short
                    Cut{"\x80\x80\x80\x80", 4}, // stray continuation bytes: as they are
                    Cut{"a\xFF", 2}));          // an invalid byte: as it is

} // namespace
