#include "engine/platform/JniHelper.h"

#include <atomic>
#include <mutex>

namespace eng {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_loaderMutex;
jobject g_classLoader = nullptr;  // global reference
jmethodID g_loadClass = nullptr;

// Detaches a thread that getEnv attached, when the thread ends; a thread the VM attached itself (a Java
// thread calling into us) is left alone.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Every JNI call that can throw is checked before the next one: the VM forbids calling on with an
// exception pending (and -Xcheck:jni reports it).
void rememberClassLoader(JNIEnv* env)
{
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (JniHelper::clearException(env) || !threadClass) return;
    jobject thread = nullptr;
    jobject loader = nullptr;
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    if (!JniHelper::clearException(env) && current) thread = env->CallStaticObjectMethod(threadClass, current);
    if (JniHelper::clearException(env)) thread = nullptr;
    jmethodID getLoader =
        thread ? env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    if (!JniHelper::clearException(env) && getLoader) loader = env->CallObjectMethod(thread, getLoader);
    if (JniHelper::clearException(env)) loader = nullptr;
    jclass loaderClass = loader ? env->FindClass("java/lang/ClassLoader") : nullptr;
    if (JniHelper::clearException(env)) loaderClass = nullptr;
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    if (JniHelper::clearException(env)) loadClass = nullptr;
    if (loader && loadClass) {
        std::lock_guard lock(g_loaderMutex);
        g_classLoader = env->NewGlobalRef(loader);
        g_loadClass = loadClass;
    }
    if (loader) env->DeleteLocalRef(loader);
    if (thread) env->DeleteLocalRef(thread);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(threadClass);
}

// FindClass on a natively attached thread only sees the system class loader; the host's classes may live
// in the application's loader, which we remembered when the library was loaded.
jclass findClass(JNIEnv* env, const std::string& className)
{
    if (jclass found = env->FindClass(className.c_str())) return found;
    JniHelper::clearException(env);
    std::lock_guard lock(g_loaderMutex);
    if (!g_classLoader) return nullptr;
    std::string dotted = className;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = env->NewStringUTF(dotted.c_str());
    if (!name) {
        JniHelper::clearException(env);
        return nullptr;
    }
    auto found = static_cast<jclass>(env->CallObjectMethod(g_classLoader, g_loadClass, name));
    env->DeleteLocalRef(name);
    if (JniHelper::clearException(env)) return nullptr;
    return found;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm)
{
    JavaVM* old = g_vm.exchange(vm);
    if (old && old != vm) {
        std::lock_guard lock(g_loaderMutex);
        // The old VM's references are meaningless now; dropping them through that VM is not possible
        // once it is gone, so they are simply forgotten.
        g_classLoader = nullptr;
        g_loadClass = nullptr;
    }
    if (!vm) return;
    if (JNIEnv* env = getEnv()) rememberClassLoader(env);
}

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

JNIEnv* JniHelper::getEnv()
{
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
    // Daemon threads never keep the VM from shutting down, even if a thread outlives its work.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    t_attached.vm = vm;
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const std::string& className,
                                    const std::string& methodName, const std::string& signature)
{
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = findClass(env, className);
    if (!cls) return false;
    jmethodID method = env->GetStaticMethodID(cls, methodName.c_str(), signature.c_str());
    if (!method) {
        clearException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

bool JniHelper::clearException(JNIEnv* env)
{
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

std::string JniHelper::toString(JNIEnv* env, jstring text)
{
    if (!env || !text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

}  // namespace eng
