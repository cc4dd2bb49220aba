// The web build's stand-in for the JNI header: only the types and macros the bridge's
// declarations use. No VM calls in: the page's host calls the methods directly and passes null
// for the environment and the class, which the library never reads.
#pragma once

#include <stdint.h>

typedef int32_t jint;
typedef float jfloat;

struct _jobject;
typedef struct _jobject* jobject;
typedef jobject jclass;

struct JNIEnv_;
typedef struct JNIEnv_ JNIEnv;

#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL
