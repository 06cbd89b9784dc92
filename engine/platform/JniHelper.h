// Calls from C++ into the Java host: keeps the JavaVM the host handed us, attaches native threads on
// demand, and looks up static methods by class name, method name and JNI signature.
#pragma once

#include <jni.h>

#include <string>

namespace eng {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // local reference: the caller deletes it after the call
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    // Called from JNI_OnLoad (or a test harness). Also remembers the class loader of the calling thread,
    // so that threads attached later can still find the host's classes. Null forgets the VM.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread to the VM first when needed (it is detached
    // again when the thread ends). Null when there is no VM.
    static JNIEnv* getEnv();

    // Finds a static method. False, with any pending Java exception cleared, when there is no VM, no such
    // class or no such method.
    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& className,
                                    const std::string& methodName, const std::string& signature);

    // Clears (and returns whether there was) a pending Java exception, so the next JNI call is legal.
    static bool clearException(JNIEnv* env);

    // A std::string from a Java string; a null reference gives an empty string.
    static std::string toString(JNIEnv* env, jstring text);
};

}  // namespace eng
