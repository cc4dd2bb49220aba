// What the tests that draw share: one headless Mesa context per test suite, made current before
// each test with no GL error left pending, and the Android log captured during the test.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/headless_context.h"
#include "support/log_capture.h"

class ContextAndLogTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    static void SetUpTestSuite() { context = std::make_unique<HeadlessContext>(kWidth, kHeight); }
    static void TearDownTestSuite() { context.reset(); }

    void SetUp() override {
        ASSERT_TRUE(context->ok()) << context->error();
        ASSERT_TRUE(context->makeCurrent());
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    static inline std::unique_ptr<HeadlessContext> context;
    LogCapture log;
};
