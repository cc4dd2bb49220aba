// The test's stand-in for the Android surface: a Mesa EGL pbuffer context made current for
// the JVM's main thread, and the frame read back. Native methods of TestGl.
#include <GLES2/gl2.h>
#include <jni.h>

#include "support/headless_context.h"

namespace {

// Shared by open, readPixels and close; null before the first open and after close. A failed open
// leaves it non-null.
HeadlessContext* context = nullptr;

}  // namespace

extern "C" {

// Returns null on success, otherwise the context's error text. A repeated call deletes the
// previous context first.
JNIEXPORT jstring JNICALL Java_com_vantoquell_hosttest_TestGl_open(JNIEnv* env, jclass, jint width,
                                                                   jint height) {
    delete context;
    context = new HeadlessContext(width, height);
    return context->ok() ? nullptr : env->NewStringUTF(context->error().c_str());
}

JNIEXPORT void JNICALL Java_com_vantoquell_hosttest_TestGl_clear(JNIEnv*, jclass, jint red,
                                                                 jint green, jint blue) {
    // Maps 0..255 to GL's 0..1, so 51 becomes 0.2; alpha is always opaque.
    glClearColor(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                 static_cast<float>(blue) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

JNIEXPORT jbyteArray JNICALL Java_com_vantoquell_hosttest_TestGl_readPixels(JNIEnv* env, jclass) {
    if (context == nullptr) {
        return nullptr;
    }
    const jsize size = 4 * context->width() * context->height();
    jbyteArray pixels = env->NewByteArray(size);
    if (pixels == nullptr) {
        // The JVM's OutOfMemoryError is already pending and is thrown on return to Java.
        return nullptr;
    }
    jbyte* bytes = env->GetByteArrayElements(pixels, nullptr);
    // Rows carry no padding, so the frame fills exactly the 4 * width * height bytes allocated.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL writes the bottom row first.
    glReadPixels(0, 0, context->width(), context->height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    // Mode 0 copies the pixels back if the JVM handed out a copy, and releases the buffer.
    env->ReleaseByteArrayElements(pixels, bytes, 0);
    return pixels;
}

JNIEXPORT void JNICALL Java_com_vantoquell_hosttest_TestGl_close(JNIEnv*, jclass) {
    delete context;
    // Lets a second close delete null harmlessly and makes readPixels return null.
    context = nullptr;
}
}
