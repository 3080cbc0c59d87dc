/*
 * Checks the defaults of the block base class and the error handler. A DFModel that overrides
 * nothing returns true from every lifecycle call. Every DFErrorHandler post level writes its text
 * unchanged, followed by one newline, to stderr, with or without a model. Clearing progress writes
 * nothing, and no stop is ever requested.
 */
#include "DFErrorHandler.h"
#include "DFModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kestrel::DFErrorHandler;
using Kestrel::DFModel;

TEST(DFModel, BlockThatOverridesNothingSucceedsEverywhere) {
    DFModel block;
    // The calls go through a base-class reference, the way a network calls its blocks.
    DFModel& model = block;
    EXPECT_TRUE(model.Setup());
    EXPECT_TRUE(model.Initialize());
    EXPECT_TRUE(model.Run());
    EXPECT_TRUE(model.Finalize());
    EXPECT_TRUE(model.UpdateDynamicParameters());
}

TEST(DFErrorHandler, EveryLevelWritesTheBareTextAndOneLineEnd) {
    using Post = void (*)(DFModel*, const char*);
    const Post posts[] = {&DFErrorHandler::PostError, &DFErrorHandler::PostWarning,
                          &DFErrorHandler::PostInfo, &DFErrorHandler::PostLog,
                          &DFErrorHandler::PostProgress};
    DFModel reporter;
    for (Post post : posts) {
        // A null model is accepted, and the output stays the same as with a real one.
        for (DFModel* model : {&reporter, static_cast<DFModel*>(nullptr)}) {
            // An empty text and runs of blanks must also come through unchanged.
            for (const char* text : {"InitialDelay must be >= 0", "", "  two  blanks  "}) {
                testing::internal::CaptureStderr();
                post(model, text);
                EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(text) + "\n");
            }
        }
    }
}

TEST(DFErrorHandler, ProgressAndStopHaveNoEffect) {
    DFModel reporter;
    testing::internal::CaptureStderr();
    DFErrorHandler::ClearProgress(&reporter);
    // With a null model as well, ClearProgress writes nothing.
    DFErrorHandler::ClearProgress(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(DFErrorHandler::StopRequested());
}

} // namespace
