// The stand-in's files: impulse matrices read from text, results written as CSV (for reading
// and plotting) and as raw 64-bit floats (for exact comparison). Numbers are read and written
// in the same way whatever the locale: text uses the shortest form that reads back to the
// same value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Kestrel {
namespace AmiSim {

// rows x columns values stored column after column, as an impulse matrix is.
struct SampleMatrix {
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<double> values;
};

// One row per line, values separated by blanks or commas; "#" starts a comment; blank lines
// are skipped; every row has the same number of values. Throws std::runtime_error naming the
// file and line of the first fault.
SampleMatrix ReadSampleMatrix(const std::string& path);

std::string FormatNumber(double value);

// "sample,time,column_0,...": one line per row.
void WriteMatrixCsv(const std::string& path, const SampleMatrix& matrix, double sampleInterval);
// "sample,time,input,output": one line per sample.
void WriteWaveCsv(const std::string& path, const std::vector<double>& input,
                  const std::vector<double>& output, double sampleInterval);
// The values' bytes as they are in memory (little-endian on every supported platform).
void WriteRaw(const std::string& path, const std::vector<double>& values);

} // namespace AmiSim
} // namespace Kestrel
