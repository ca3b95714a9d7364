#pragma once
// What vantorel-cli writes, as a Windows console shows it. Its texts are
// UTF-8 (√, ·, →, zα and zβ in --explain). A console reads bytes in its
// output code page, by default the OEM one (437 or 850), where UTF-8 turns
// into other letters; so to a console the text goes as UTF-16 through the
// console's own wide-character interface, which needs no code page. Output
// redirected to a file or a pipe stays the UTF-8 bytes, without a byte-order
// mark. Elsewhere than on Windows every output is bytes.

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace cli {

// How an output is written.
enum class Writer {
    kBytes,       // the UTF-8 bytes as they are (files, pipes, terminals elsewhere)
    kWideConsole, // UTF-16 through the console's wide-character interface
};

// The writer for an output that is, or is not, a console.
constexpr Writer ChooseWriter(bool isConsole) {
    return isConsole ? Writer::kWideConsole : Writer::kBytes;
}

// The length of the longest start of `text` that ends on a whole UTF-8
// sequence: the bytes of a sequence that the rest of the text completes stay
// back. Invalid bytes count as whole (they are written as they are).
std::size_t WholeUtf8Length(std::string_view text);

// One of the program's outputs as a stream: standard output or standard
// error, each through the writer its handle calls for.
class ConsoleOutput {
public:
    enum class Which { kOutput, kError };
    // `bytes` is the stream that writes the bytes (std::cout, std::cerr).
    ConsoleOutput(Which which, std::ostream& bytes);
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;
    ~ConsoleOutput();

    Writer writer() const { return writer_; }
    std::ostream& stream() { return *stream_; }

private:
    Writer writer_ = Writer::kBytes;
    std::unique_ptr<std::streambuf> buffer_;
    std::unique_ptr<std::ostream> owned_;
    std::ostream* stream_ = nullptr;
};

} // namespace cli
