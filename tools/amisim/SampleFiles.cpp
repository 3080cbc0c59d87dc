/*
 * Reads a text matrix of numbers and writes results as CSV or as raw bytes, parsing and printing
 * numbers with from_chars and to_chars and the classic locale so that the output does not depend
 * on the user's locale. ReadSampleMatrix splits each line through ParseRow, then reorders the rows
 * into column-after-column storage. Each writer opens its file through OpenOutput, streams its
 * data, and ends with Finish, so a failed write becomes a std::runtime_error naming the path.
 */
#include "SampleFiles.h"

#include <charconv>
#include <fstream>
#include <locale>
#include <stdexcept>
#include <system_error>

namespace Kestrel {
namespace AmiSim {

namespace {

// Carriage return counts as a separator because the input is read in binary mode, so a CRLF line
// reaches ParseRow still ending in '\r'.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r';
}

// Splits a line into numbers, and each number must end at a separator or at the end of the line.
// For "1.5, -2 +3" the result is {1.5, -2, 3}. For "1.5x" from_chars stops at 'x', which is no
// separator, so the whole token "1.5x" is reported at the place given in where.
std::vector<double> ParseRow(const std::string& line, const std::string& where) {
    std::vector<double> row;
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end) {
        if (IsSeparator(*p)) {
            ++p;
            continue;
        }
        if (*p == '+')
            ++p; // from_chars takes no plus sign
        double value = 0.0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || (next != end && !IsSeparator(*next))) {
            const char* stop = p;
            while (stop != end && !IsSeparator(*stop))
                ++stop;
            throw std::runtime_error(where + ": not a number: '" + std::string(p, stop) + "'");
        }
        row.push_back(value);
        p = next;
    }
    return row;
}

std::ofstream OpenOutput(const std::string& path) {
    // Binary mode: the same bytes on every platform (no CR before the line ends).
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error("cannot write '" + path + "'");
    // The classic locale keeps integer output, such as the sample index, free of digit grouping.
    file.imbue(std::locale::classic());
    return file;
}

void Finish(std::ofstream& file, const std::string& path) {
    // Flushing first makes a failure in the buffered bytes show in the stream state before that
    // state is checked.
    file.flush();
    if (!file)
        throw std::runtime_error("cannot write '" + path + "'");
}

} // namespace

SampleMatrix ReadSampleMatrix(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read the impulse file '" + path + "'");
    std::vector<std::vector<double>> rows;
    std::string line;
    // number counts every line, skipped ones included, so an error position matches the line in
    // the file.
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        // The comment is removed before parsing, so a line holding only a comment yields an empty
        // row and is skipped like a blank line.
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        const std::string where = path + ":" + std::to_string(number);
        std::vector<double> row = ParseRow(line, where);
        if (row.empty())
            continue;
        // The first non-empty row fixes the column count for the whole file.
        if (!rows.empty() && row.size() != rows.front().size()) {
            throw std::runtime_error(where + ": " + std::to_string(row.size()) +
                                     " values, expected " + std::to_string(rows.front().size()));
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        throw std::runtime_error("the impulse file '" + path + "' holds no values");

    SampleMatrix matrix;
    matrix.rows = rows.size();
    matrix.columns = rows.front().size();
    // Row r, column c goes to index c * rows + r: with 2 rows and 3 columns, row 1 of column 2
    // lands at index 5.
    matrix.values.resize(matrix.rows * matrix.columns);
    for (std::size_t r = 0; r < matrix.rows; ++r) {
        for (std::size_t c = 0; c < matrix.columns; ++c)
            matrix.values[c * matrix.rows + r] = rows[r][c];
    }
    return matrix;
}

// to_chars with no format gives the shortest text that reads back to the same double, and that
// text fits well inside 64 characters.
std::string FormatNumber(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void WriteMatrixCsv(const std::string& path, const SampleMatrix& matrix, double sampleInterval) {
    std::ofstream file = OpenOutput(path);
    file << "sample,time";
    for (std::size_t c = 0; c < matrix.columns; ++c)
        file << ",column_" << c;
    file << '\n';
    for (std::size_t r = 0; r < matrix.rows; ++r) {
        file << r << ',' << FormatNumber(static_cast<double>(r) * sampleInterval);
        for (std::size_t c = 0; c < matrix.columns; ++c)
            file << ',' << FormatNumber(matrix.values[c * matrix.rows + r]);
        file << '\n';
    }
    Finish(file, path);
}

// output must hold at least as many values as input, because one line is written for each input
// sample.
void WriteWaveCsv(const std::string& path, const std::vector<double>& input,
                  const std::vector<double>& output, double sampleInterval) {
    std::ofstream file = OpenOutput(path);
    file << "sample,time,input,output\n";
    for (std::size_t i = 0; i < input.size(); ++i) {
        file << i << ',' << FormatNumber(static_cast<double>(i) * sampleInterval) << ','
             << FormatNumber(input[i]) << ',' << FormatNumber(output[i]) << '\n';
    }
    Finish(file, path);
}

void WriteRaw(const std::string& path, const std::vector<double>& values) {
    std::ofstream file = OpenOutput(path);
    // Writes values.size() * sizeof(double) bytes with no header, so whoever reads the file must
    // know the count from elsewhere.
    file.write(reinterpret_cast<const char*>(values.data()),
               static_cast<std::streamsize>(values.size() * sizeof(double)));
    Finish(file, path);
}

} // namespace AmiSim
} // namespace Kestrel
