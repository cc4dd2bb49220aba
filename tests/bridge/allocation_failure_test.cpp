// A failed allocation of the scene or the renderer leaves the global null, factory() returns
// null, and nothing throws. This program replaces the global allocation functions so that the
// nothrow form can be told to fail; it runs on its own so that no other test is affected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/bridge/bridge_support.h"

namespace {

bool failNothrowNew = false;
const void* lastDeleted = nullptr;

}  // namespace

// Every form goes through malloc and free, so that allocation and release always match.
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failNothrowNew) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        lastDeleted = p;
    }
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

class AllocationFailure : public BridgeTest {
  protected:
    void TearDown() override {
        failNothrowNew = false;
        BridgeTest::TearDown();
    }
};

TEST_F(AllocationFailure, InitSceneReleasesTheOldSceneAndLeavesNone) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    ASSERT_NE(scene, nullptr);
    const Scene* old = scene;
    host::step(0.5f);
    failNothrowNew = true;
    vtest::RandomState start = vtest::currentRandomState();
    EXPECT_NO_THROW(host::initScene());
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(lastDeleted, old);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(vtest::drawsSince(start), 0);
    // Without a scene the other calls are the usual no-ops.
    host::step(0.25f);
    host::touch(1.0f, 2.0f);
    host::motion(1.0f, 2.0f);
    host::render();
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(t, 0.25f);
    // Once memory is back, so is the scene.
    failNothrowNew = false;
    host::initScene();
    EXPECT_NE(scene, nullptr);
}

TEST_F(AllocationFailure, FactoryReturnsNullAndDrawsNothing) {
    host::setScrollInfo(1000, 800, 512, 800, 0);
    host::initScene();
    Scene* current = scene;
    failNothrowNew = true;
    vtest::RandomState start = vtest::currentRandomState();
    Scene* made = nullptr;
    EXPECT_NO_THROW(made = factory());
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(scene, current);
    EXPECT_EQ(vtest::drawsSince(start), 0);
}

TEST_F(AllocationFailure, InitRendererLeavesNoRenderer) {
    failNothrowNew = true;
    EXPECT_NO_THROW(host::initRenderer());
    EXPECT_EQ(renderer, nullptr);
    host::setScrollInfo(1000, 800, 512, 800, 0);
    failNothrowNew = false;
    host::initScene();
    host::render();  // no renderer: nothing to draw with
    EXPECT_EQ(renderer, nullptr);
}

}  // namespace
