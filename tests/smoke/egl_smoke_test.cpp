/*
 * Clears a small headless surface to opaque red and reads one pixel back, which shows that the
 * context really draws.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "support/headless_context.h"

TEST(HeadlessContext, ClearsAndReadsBack) {
    HeadlessContext gl(4, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
}
