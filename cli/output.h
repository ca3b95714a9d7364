#pragma once
// The rows as a table, CSV, JSON or Markdown, and the explanation of a row.
//
// Every row of a run has the same columns, named by the JSON keys; a value
// that does not apply is null in JSON, empty in CSV and "-" in the table and
// Markdown. CSV and JSON write numbers in full precision with a point; the
// aligned table and Markdown write computed values to six significant digits
// and use the user's decimal mark. The aligned table needs its column widths
// before the first row, so the rows are measured in a first pass.

#include "arguments.h"
#include "evaluate.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

struct Explanation {
    std::string formula;
    std::string designEffect; // cluster methods only
    std::string sentence;
};

// The formula with the numbers put in, and a sentence a protocol can quote.
Explanation Explain(const Request& request, const Row& row, char mark = '.');

class Writer {
public:
    // `request` and `out` must outlive the writer.
    Writer(const Request& request, bool Eng, std::ostream& out);

    // First pass: widens the columns of the aligned table to fit the row.
    void Measure(const Row& row);
    // Second pass.
    void Begin();
    void Write(const Row& row);
    void End();

private:
    struct Column {
        std::string key;
        bool text; // left-aligned in the table, a string in JSON
    };
    std::vector<std::string> Cells(const Row& row, bool display) const;
    void Line(const std::vector<std::string>& cells);

    const Request& m_request;
    char m_mark;
    std::ostream& m_out;
    std::vector<Column> m_columns;
    std::vector<std::size_t> m_widths;
    std::size_t m_written = 0;
    std::string m_line;
};

} // namespace cli
