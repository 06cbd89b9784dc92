// The native methods the phone host calls, under their JNI names. Each converts its Java arguments and
// hands over to HostCallbacks. Null references from the host are tolerated everywhere: a null string
// that names a path is ignored, any other null string reads as empty, a null array as an empty one and
// a null element of a string array as an empty string.
#include <jni.h>

#include <string>
#include <vector>

#include "bridge/HostCallbacks.h"
#include "engine/platform/JniHelper.h"
#include "engine/base/Log.h"

namespace {

std::vector<std::string> toStrings(JNIEnv* env, jobjectArray array)
{
    std::vector<std::string> result;
    if (!array) return result;
    jsize count = env->GetArrayLength(array);
    result.reserve(static_cast<size_t>(count));
    for (jsize i = 0; i < count; ++i) {
        auto element = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        if (eng::JniHelper::clearException(env)) {
            result.emplace_back();
            continue;
        }
        result.push_back(eng::JniHelper::toString(env, element));
        if (element) env->DeleteLocalRef(element);
    }
    return result;
}

std::vector<int> toInts(JNIEnv* env, jintArray array)
{
    std::vector<int> result;
    if (!array) return result;
    jsize count = env->GetArrayLength(array);
    result.resize(static_cast<size_t>(count));
    if (count > 0) env->GetIntArrayRegion(array, 0, count, reinterpret_cast<jint*>(result.data()));
    if (eng::JniHelper::clearException(env)) result.clear();
    return result;
}

// A content directory the host did not name cannot be added to the search paths or marked as loaded.
bool ignoredNullPath(jstring path, const char* callback)
{
    if (path) return false;
    eng::Log::debug("bridge", std::string(callback) + " without a path: ignored");
    return true;
}

}  // namespace

#define HOST_JNI(type, name) JNIEXPORT type JNICALL Java_com_pelquin_vandor_jni_AndroidJNI_##name

extern "C" {

HOST_JNI(void, getReward)(JNIEnv*, jclass, jint amount) { HostCallbacks::getReward(amount); }

HOST_JNI(void, videoFailCallback)(JNIEnv*, jclass) { HostCallbacks::videoFailCallback(); }

HOST_JNI(void, FullAdClosedCallback)(JNIEnv*, jclass, jboolean closed)
{
    HostCallbacks::FullAdClosedCallback(closed == JNI_TRUE);
}

HOST_JNI(void, PauseView)(JNIEnv*, jclass) { HostCallbacks::PauseView(); }

HOST_JNI(void, ResumeView)(JNIEnv*, jclass) { HostCallbacks::ResumeView(); }

HOST_JNI(void, getMountFilePath)(JNIEnv* env, jclass, jstring path)
{
    if (ignoredNullPath(path, "getMountFilePath")) return;
    HostCallbacks::getMountFilePath(eng::JniHelper::toString(env, path));
}

JNIEXPORT void JNICALL Java_org_vandor_cpp_AppActivity_downloadFIleSuccess(JNIEnv* env, jobject, jstring path)
{
    if (ignoredNullPath(path, "downloadFIleSuccess")) return;
    HostCallbacks::downloadFIleSuccess(eng::JniHelper::toString(env, path));
}

HOST_JNI(jboolean, isSoundFIleExist)(JNIEnv* env, jclass, jstring path)
{
    if (!path) return JNI_FALSE;
    return HostCallbacks::isSoundFIleExist(eng::JniHelper::toString(env, path)) ? JNI_TRUE : JNI_FALSE;
}

HOST_JNI(jstring, GetAccessModifier)(JNIEnv* env, jclass)
{
    jstring result = env->NewStringUTF(HostCallbacks::GetAccessModifier().c_str());
    // Out of memory leaves an OutOfMemoryError pending for the caller, as Java code would see it.
    return result;
}

HOST_JNI(void, ScaleMyView)(JNIEnv* env, jclass, jstring number)
{
    HostCallbacks::ScaleMyView(eng::JniHelper::toString(env, number));
}

HOST_JNI(void, getMorePath)(JNIEnv* env, jclass, jstring path)
{
    HostCallbacks::getMorePath(eng::JniHelper::toString(env, path));
}

HOST_JNI(void, getMoreAppImgPath)(JNIEnv* env, jclass, jobjectArray paths, jobjectArray urls)
{
    HostCallbacks::getMoreAppImgPath(toStrings(env, paths), toStrings(env, urls));
}

HOST_JNI(void, getMoreAppBtnImgPath)(JNIEnv* env, jclass, jobjectArray paths, jobjectArray urls)
{
    HostCallbacks::getMoreAppBtnImgPath(toStrings(env, paths), toStrings(env, urls));
}

HOST_JNI(void, getMoreAppExtras)(JNIEnv* env, jclass, jintArray extras)
{
    HostCallbacks::getMoreAppExtras(toInts(env, extras));
}

HOST_JNI(void, isMoreAppShowFromService)(JNIEnv*, jclass, jboolean show)
{
    HostCallbacks::isMoreAppShowFromService(show == JNI_TRUE);
}

HOST_JNI(void, isshowFullAdAtLevelScreenFromService)(JNIEnv*, jclass, jboolean show)
{
    HostCallbacks::isshowFullAdAtLevelScreenFromService(show == JNI_TRUE);
}

HOST_JNI(void, FirebaseAuthFailed)(JNIEnv*, jclass) { HostCallbacks::FirebaseAuthFailed(); }

// The host reports these; the game has nothing to do with them.
HOST_JNI(void, getDownloadPercentage)(JNIEnv*, jclass, jstring) {}
HOST_JNI(void, isIntertialAdReadyToDisplay)(JNIEnv*, jclass) {}
HOST_JNI(void, InternetTrueCallback)(JNIEnv*, jclass) {}
HOST_JNI(void, InternetFalseCallback)(JNIEnv*, jclass) {}
HOST_JNI(void, SignInSuccessfully)(JNIEnv*, jclass) {}
HOST_JNI(void, SignOutSuccessfully)(JNIEnv*, jclass) {}
HOST_JNI(void, downLoadCancelCallback)(JNIEnv*, jclass) {}

}  // extern "C"
