// The test's stand-in for the Android surface and its window into the library, for the JVM
// tests: a Mesa EGL pbuffer context made current for the calling thread, the frame read back,
// lrand48 seeded, and the library's exported globals read. Native methods of NativeHarness.
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>

#include "simulation/scene.h"
#include "simulation/world.h"
#include "support/headless_context.h"
#include "support/scenes.h"

namespace {

HeadlessContext* context = nullptr;

// The library's exported globals, found in the copy that the JVM loaded.
Scene** librarySceneSlot = nullptr;
const ScrollInfo* libraryScrollInfo = nullptr;
const float* libraryClock = nullptr;

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_vantoquell_hosttest_NativeHarness_open(JNIEnv* env, jclass,
                                                                          jint width, jint height) {
    delete context;
    context = new HeadlessContext(width, height);
    return context->ok() ? nullptr : env->NewStringUTF(context->error().c_str());
}

JNIEXPORT jboolean JNICALL Java_com_vantoquell_hosttest_NativeHarness_resize(JNIEnv*, jclass,
                                                                             jint width,
                                                                             jint height) {
    return context != nullptr && context->resize(width, height);
}

JNIEXPORT jboolean JNICALL Java_com_vantoquell_hosttest_NativeHarness_makeCurrent(JNIEnv*, jclass) {
    return context != nullptr && context->makeCurrent();
}

JNIEXPORT jint JNICALL Java_com_vantoquell_hosttest_NativeHarness_width(JNIEnv*, jclass) {
    return context != nullptr ? context->width() : 0;
}

JNIEXPORT jint JNICALL Java_com_vantoquell_hosttest_NativeHarness_height(JNIEnv*, jclass) {
    return context != nullptr ? context->height() : 0;
}

JNIEXPORT void JNICALL Java_com_vantoquell_hosttest_NativeHarness_clear(JNIEnv*, jclass, jint red,
                                                                        jint green, jint blue) {
    glClearColor(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                 static_cast<float>(blue) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

JNIEXPORT jbyteArray JNICALL Java_com_vantoquell_hosttest_NativeHarness_readPixels(JNIEnv* env,
                                                                                   jclass) {
    if (context == nullptr) {
        return nullptr;
    }
    const jsize size = 4 * context->width() * context->height();
    jbyteArray pixels = env->NewByteArray(size);
    if (pixels == nullptr) {
        return nullptr;
    }
    jbyte* bytes = env->GetByteArrayElements(pixels, nullptr);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, context->width(), context->height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    env->ReleaseByteArrayElements(pixels, bytes, 0);
    return pixels;
}

JNIEXPORT void JNICALL Java_com_vantoquell_hosttest_NativeHarness_close(JNIEnv*, jclass) {
    delete context;
    context = nullptr;
}

JNIEXPORT void JNICALL Java_com_vantoquell_hosttest_NativeHarness_seed(JNIEnv*, jclass, jint seed) {
    srand48(seed);
}

// Finds the globals of the library at path, which must already be loaded; null on success.
JNIEXPORT jstring JNICALL Java_com_vantoquell_hosttest_NativeHarness_bindLibrary(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring path) {
    const char* file = env->GetStringUTFChars(path, nullptr);
    void* library = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    env->ReleaseStringUTFChars(path, file);
    if (library == nullptr) {
        return env->NewStringUTF(dlerror());
    }
    librarySceneSlot = static_cast<Scene**>(dlsym(library, "scene"));
    libraryScrollInfo = static_cast<const ScrollInfo*>(dlsym(library, "scrollInfo"));
    libraryClock = static_cast<const float*>(dlsym(library, "t"));
    // The handle only counts a reference to a library the JVM keeps loaded.
    dlclose(library);
    if (librarySceneSlot == nullptr || libraryScrollInfo == nullptr || libraryClock == nullptr) {
        return env->NewStringUTF("the library does not export scene, scrollInfo and t");
    }
    return nullptr;
}

// The scene block's bytes, or null when there is no scene.
JNIEXPORT jbyteArray JNICALL Java_com_vantoquell_hosttest_NativeHarness_sceneBytes(JNIEnv* env,
                                                                                   jclass) {
    const Scene* s = *librarySceneSlot;
    if (s == nullptr) {
        return nullptr;
    }
    jbyteArray bytes = env->NewByteArray(sizeof(Scene));
    if (bytes != nullptr) {
        env->SetByteArrayRegion(bytes, 0, sizeof(Scene), reinterpret_cast<const jbyte*>(s));
    }
    return bytes;
}

// Live microbes and live food particles of the scene; {-1, -1} when there is no scene.
JNIEXPORT jintArray JNICALL Java_com_vantoquell_hosttest_NativeHarness_liveRecords(JNIEnv* env,
                                                                                   jclass) {
    jint counts[2] = {-1, -1};
    if (const Scene* s = *librarySceneSlot) {
        // Only the microbes and the food are read: the bounds and the clock do not matter.
        const vtest::LiveCounts live = vtest::countLive(*s, 0.0f, 0.0f);
        counts[0] = live.microbes;
        counts[1] = live.food;
    }
    jintArray result = env->NewIntArray(2);
    if (result != nullptr) {
        env->SetIntArrayRegion(result, 0, 2, counts);
    }
    return result;
}

JNIEXPORT jintArray JNICALL Java_com_vantoquell_hosttest_NativeHarness_scrollInfo(JNIEnv* env,
                                                                                  jclass) {
    const jint fields[5] = {libraryScrollInfo->worldWidth, libraryScrollInfo->worldHeight,
                            libraryScrollInfo->viewWidth, libraryScrollInfo->viewHeight,
                            libraryScrollInfo->viewOffsetX};
    jintArray result = env->NewIntArray(5);
    if (result != nullptr) {
        env->SetIntArrayRegion(result, 0, 5, fields);
    }
    return result;
}

JNIEXPORT jfloat JNICALL Java_com_vantoquell_hosttest_NativeHarness_clock(JNIEnv*, jclass) {
    return *libraryClock;
}
}
