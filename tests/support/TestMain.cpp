#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests capture the log; printing every line would drown the failures.
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    return RUN_ALL_TESTS();
}
