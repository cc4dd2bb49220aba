// Mesa's EGL for the tests' android.opengl.EGL14 and com.vantoquell.platform.Gpu: one plain
// native method for each EGL call they make, on handles that are Mesa's own pointers. The
// platform's rules (reference counts, window surfaces, faults, records) live on the Java side.
//
// The display is Mesa's surfaceless platform, opened and initialised once for the process and
// never terminated: terminating it unloads the driver, and the next device would load it again.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdint>
#include <vector>

namespace {

EGLDisplay display = EGL_NO_DISPLAY;

template <typename T>
T fromHandle(jlong handle) {
    return reinterpret_cast<T>(static_cast<intptr_t>(handle));
}

template <typename T>
jlong toHandle(T pointer) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(pointer));
}

// An attribute list from Java, which always ends it with EGL_NONE.
std::vector<EGLint> attributes(JNIEnv* env, jintArray list) {
    std::vector<EGLint> copy(static_cast<size_t>(env->GetArrayLength(list)));
    env->GetIntArrayRegion(list, 0, static_cast<jsize>(copy.size()), copy.data());
    if (copy.empty() || copy.back() != EGL_NONE) {
        copy.push_back(EGL_NONE);
    }
    return copy;
}

// The result of an EGL query: on success its value goes into the first element of out.
jboolean stored(JNIEnv* env, EGLBoolean ok, EGLint value, jintArray out) {
    if (!ok) {
        return JNI_FALSE;
    }
    const jint element = value;
    env->SetIntArrayRegion(out, 0, 1, &element);
    return JNI_TRUE;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_android_opengl_EGL14_nOpenDisplay(JNIEnv*, jclass) {
    if (display != EGL_NO_DISPLAY) {
        return toHandle(display);
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return 0;
    }
    EGLDisplay opened =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (opened == EGL_NO_DISPLAY || !eglInitialize(opened, nullptr, nullptr)) {
        return 0;
    }
    display = opened;
    return toHandle(display);
}

JNIEXPORT jint JNICALL Java_android_opengl_EGL14_nGetError(JNIEnv*, jclass) {
    return eglGetError();
}

// Every config that matches, in EGL's order, or null when the call fails.
JNIEXPORT jlongArray JNICALL Java_android_opengl_EGL14_nChooseConfig(JNIEnv* env, jclass,
                                                                     jintArray list) {
    const std::vector<EGLint> request = attributes(env, list);
    EGLint count = 0;
    if (!eglChooseConfig(display, request.data(), nullptr, 0, &count)) {
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (count > 0 && !eglChooseConfig(display, request.data(), configs.data(), count, &count)) {
        return nullptr;
    }
    jlongArray result = env->NewLongArray(count);
    if (result == nullptr) {
        return nullptr;
    }
    std::vector<jlong> handles;
    for (EGLint i = 0; i < count; ++i) {
        handles.push_back(toHandle(configs[static_cast<size_t>(i)]));
    }
    env->SetLongArrayRegion(result, 0, count, handles.data());
    return result;
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nGetConfigAttrib(JNIEnv* env, jclass,
                                                                      jlong config, jint attribute,
                                                                      jintArray value) {
    EGLint read = 0;
    const EGLBoolean ok =
        eglGetConfigAttrib(display, fromHandle<EGLConfig>(config), attribute, &read);
    return stored(env, ok, read, value);
}

JNIEXPORT jlong JNICALL Java_android_opengl_EGL14_nCreateContext(JNIEnv* env, jclass, jlong config,
                                                                 jlong share, jintArray list) {
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        return 0;
    }
    const std::vector<EGLint> request = attributes(env, list);
    return toHandle(eglCreateContext(display, fromHandle<EGLConfig>(config),
                                     fromHandle<EGLContext>(share), request.data()));
}

JNIEXPORT jlong JNICALL Java_android_opengl_EGL14_nCreatePbufferSurface(JNIEnv* env, jclass,
                                                                        jlong config,
                                                                        jintArray list) {
    const std::vector<EGLint> request = attributes(env, list);
    return toHandle(
        eglCreatePbufferSurface(display, fromHandle<EGLConfig>(config), request.data()));
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nMakeCurrent(JNIEnv*, jclass, jlong draw,
                                                                  jlong read, jlong context) {
    return eglMakeCurrent(display, fromHandle<EGLSurface>(draw), fromHandle<EGLSurface>(read),
                          fromHandle<EGLContext>(context));
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nSwapBuffers(JNIEnv*, jclass, jlong surface) {
    return eglSwapBuffers(display, fromHandle<EGLSurface>(surface));
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nDestroySurface(JNIEnv*, jclass,
                                                                     jlong surface) {
    return eglDestroySurface(display, fromHandle<EGLSurface>(surface));
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nDestroyContext(JNIEnv*, jclass,
                                                                     jlong context) {
    return eglDestroyContext(display, fromHandle<EGLContext>(context));
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nQuerySurface(JNIEnv* env, jclass,
                                                                   jlong surface, jint attribute,
                                                                   jintArray value) {
    EGLint read = 0;
    const EGLBoolean ok =
        eglQuerySurface(display, fromHandle<EGLSurface>(surface), attribute, &read);
    return stored(env, ok, read, value);
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nSwapInterval(JNIEnv*, jclass, jint interval) {
    return eglSwapInterval(display, interval);
}

JNIEXPORT jboolean JNICALL Java_android_opengl_EGL14_nReleaseThread(JNIEnv*, jclass) {
    return eglReleaseThread();
}

// The calling thread's current draw surface as RGBA bytes, bottom row first, its width and
// height written into size; null when nothing is current.
JNIEXPORT jbyteArray JNICALL Java_com_vantoquell_platform_Gpu_nReadPixels(JNIEnv* env, jclass,
                                                                          jintArray size) {
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint extent[] = {0, 0};
    if (surface == EGL_NO_SURFACE || !eglQuerySurface(display, surface, EGL_WIDTH, &extent[0]) ||
        !eglQuerySurface(display, surface, EGL_HEIGHT, &extent[1])) {
        return nullptr;
    }
    std::vector<jbyte> bytes(4 * static_cast<size_t>(extent[0]) * static_cast<size_t>(extent[1]));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, extent[0], extent[1], GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    jbyteArray result = env->NewByteArray(static_cast<jsize>(bytes.size()));
    if (result != nullptr) {
        env->SetByteArrayRegion(result, 0, static_cast<jsize>(bytes.size()), bytes.data());
        env->SetIntArrayRegion(size, 0, 2, extent);
    }
    return result;
}

}  // extern "C"
