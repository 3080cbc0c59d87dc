// The entry point of every test program. The Windows builds print their results to standard
// output only (StdoutResultPrinter.h).
#include "StdoutResultPrinter.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#if defined(_WIN32)
    KestrelTest::StdoutResultPrinter::Install(testing::UnitTest::GetInstance()->listeners());
#endif
    return RUN_ALL_TESTS();
}
