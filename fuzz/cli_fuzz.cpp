// Fuzz target for vantorel-cli: arbitrary bytes as an argument vector.
//
// The input is split at NUL bytes into the arguments (argv cannot hold a NUL
// itself). The first byte, when the input is long enough, picks the user's
// language: an even byte a point, an odd byte a comma as the decimal mark.
// The tables are capped at 2,000 rows here so that one input stays fast; the
// cap itself is the same code at any size.
//
// Besides crashes, hangs and undefined behaviour (the sanitizers), a failed
// check below aborts: an exit status other than 0 or 2; a refusal that is
// not exactly one line on standard error with nothing on standard output; a
// success that writes on standard error or writes nothing; output that is not
// UTF-8; a number per group, total or cluster count in CSV that is not a
// whole number; or JSON whose brackets do not balance.

#include "cli/run.h"
#include "cli/textutil.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition, const char* what, const std::vector<std::string>& args,
             const std::string& out, const std::string& err) {
    if (condition) {
        return;
    }
    std::fprintf(stderr, "check failed: %s\n  args:", what);
    for (const std::string& a : args) {
        std::fprintf(stderr, " [");
        for (char c : a) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f) {
                std::fputc(byte, stderr);
            } else {
                std::fprintf(stderr, "\\x%02x", byte);
            }
        }
        std::fprintf(stderr, "]");
    }
    std::fprintf(stderr, "\n  out: %.2000s\n  err: %.2000s\n", out.c_str(), err.c_str());
    std::abort();
}

std::vector<std::string> Split(std::string_view data) {
    std::vector<std::string> args;
    while (true) {
        const auto end = data.find('\0');
        args.emplace_back(data.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        data.remove_prefix(end + 1);
    }
    return args;
}

bool IsWhole(std::string_view cell) {
    if (cell.empty()) {
        return true; // not applicable in this row
    }
    for (char c : cell) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The CSV columns that hold whole numbers are whole numbers in every row.
bool WholeColumnsAreWhole(const std::string& csv) {
    std::istringstream lines(csv);
    std::string header;
    std::getline(lines, header);
    std::vector<std::size_t> whole;
    std::size_t column = 0;
    std::stringstream keys(header);
    for (std::string key; std::getline(keys, key, ','); ++column) {
        if (key == "n_per_group" || key == "total" || key == "clusters_per_arm") {
            whole.push_back(column);
        }
    }
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) {
            cells.push_back(cell);
        }
        for (std::size_t c : whole) {
            if (c < cells.size() && !IsWhole(cells[c])) {
                return false;
            }
        }
    }
    return true;
}

bool BracketsBalance(const std::string& json) {
    long depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth < 0) {
                return false;
            }
        }
    }
    return depth == 0 && !inString;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::int32_t language = 1033;
    if (input.size() > 1) {
        language = (static_cast<unsigned char>(input.front()) % 2 == 0) ? 1033 : 1031;
        input.remove_prefix(1);
    }
    const std::vector<std::string> args = Split(input);
    const std::vector<std::string_view> views(args.begin(), args.end());

    std::ostringstream out, err;
    const int status = cli::Run(views, language, out, err, 2000);
    const std::string o = out.str(), e = err.str();

    Require(status == 0 || status == 2, "the exit status is 0 or 2", args, o, e);
    Require(cli::IsUtf8(o) && cli::IsUtf8(e), "the output is UTF-8", args, o, e);
    if (status == 2) {
        Require(o.empty(), "a refusal writes nothing on standard output", args, o, e);
        Require(e.rfind("vantorel-cli: ", 0) == 0 && e.find('\n') == e.size() - 1,
                "a refusal is one line on standard error", args, o, e);
        return 0;
    }
    Require(e.empty() && !o.empty(), "a success writes its output and no message", args, o, e);
    const bool json = o.rfind("[\n", 0) == 0;
    if (json) {
        Require(BracketsBalance(o), "JSON brackets balance", args, o, e);
        Require(o.find("nan") == std::string::npos && o.find("inf") == std::string::npos,
                "JSON holds no NaN or infinity", args, o, e);
    } else if (o.rfind("method,", 0) == 0) {
        Require(WholeColumnsAreWhole(o), "sizes in CSV are whole numbers", args, o, e);
    }
    return 0;
}
