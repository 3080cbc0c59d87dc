/*
 * Tests the sample-file reader and the CSV and raw writers by writing small files in the working
 * directory. It then compares either the parsed values or the exact bytes written.
 */
#include "SampleFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using namespace Kestrel::AmiSim;

// Binary mode keeps the embedded "\r\n" exactly as given, so the reader sees real carriage returns
// on every platform.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file as raw bytes, so byte-for-byte comparisons are not disturbed by newline
// translation.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The input mixes a comment line, a trailing comment, CRLF endings, a blank line, comma and tab
// separators, explicit signs, an exponent, and inf and nan.
TEST(SampleFiles, ReadsRowsIntoColumns) {
    WriteText("sample_files_matrix.txt", "# impulse\r\n"
                                         "1.5, -2  # first row\r\n"
                                         "\n"
                                         "+4e10\t-0\n"
                                         "inf nan\n");
    // Values are stored column by column. Row r of column c sits at values[c * rows + r], so the
    // -2 in row 0, column 1 lands at index 1 * 3 + 0 = 3.
    const SampleMatrix matrix = ReadSampleMatrix("sample_files_matrix.txt");
    ASSERT_EQ(matrix.rows, 3u);
    ASSERT_EQ(matrix.columns, 2u);
    EXPECT_EQ(matrix.values[0], 1.5);
    EXPECT_EQ(matrix.values[1], 4e10);
    EXPECT_EQ(matrix.values[2], std::numeric_limits<double>::infinity());
    EXPECT_EQ(matrix.values[3], -2.0);
    // Negative zero compares equal to zero, so only its sign bit shows it was read as -0.
    EXPECT_TRUE(std::signbit(matrix.values[4]));
    // NaN never compares equal to itself, so it is checked with isnan instead.
    EXPECT_TRUE(std::isnan(matrix.values[5]));
}

// Each error names the file and its one-based line. A file holding only comments and blank lines
// is rejected as having no values.
TEST(SampleFiles, RejectsBadFilesNamingTheLine) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {{"1 2\n3\n", "sample_files_bad.txt:2: 1 values, expected 2"},
                 {"1\n2,x\n", "sample_files_bad.txt:2: not a number: 'x'"},
                 {"1.5.5\n", "sample_files_bad.txt:1: not a number: '1.5.5'"},
                 {"# nothing\n\n", "the impulse file 'sample_files_bad.txt' holds no values"}};
    for (const auto& c : cases) {
        WriteText("sample_files_bad.txt", c.text);
        try {
            ReadSampleMatrix("sample_files_bad.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
    EXPECT_THROW(ReadSampleMatrix("sample_files_missing.txt"), std::runtime_error);
}

TEST(SampleFiles, WritesTheSameBytesEverywhere) {
    SampleMatrix matrix;
    matrix.rows = 2;
    matrix.columns = 2;
    matrix.values = {0.1, -0.0, 1e300, std::numeric_limits<double>::infinity()};
    // Each CSV row takes one value from each column, so row 0 holds values[0] and values[2]. Its
    // time is the row index times the interval, which gives 2.5e-11 for row 1.
    WriteMatrixCsv("sample_files_out.csv", matrix, 2.5e-11);
    EXPECT_EQ(ReadBytes("sample_files_out.csv"), "sample,time,column_0,column_1\n"
                                                 "0,0,0.1,1e+300\n"
                                                 "1,2.5e-11,-0,inf\n");

    WriteWaveCsv("sample_files_wave.csv", {0.5, -0.5}, {0.25, 3.0}, 1e-12);
    EXPECT_EQ(ReadBytes("sample_files_wave.csv"), "sample,time,input,output\n"
                                                  "0,0,0.5,0.25\n"
                                                  "1,1e-12,-0.5,3\n");

    // The raw file must hold exactly the doubles' in-memory bytes with nothing added: four values
    // give 4 * sizeof(double) bytes.
    WriteRaw("sample_files_out.bin", matrix.values);
    const std::string bytes = ReadBytes("sample_files_out.bin");
    ASSERT_EQ(bytes.size(), 4 * sizeof(double));
    EXPECT_EQ(std::memcmp(bytes.data(), matrix.values.data(), bytes.size()), 0);
}

} // namespace
