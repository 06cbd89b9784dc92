// Called by the JVM when the host loads the game library: keep the VM for the game's calls to the host.
#include <jni.h>

#include "engine/platform/JniHelper.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    eng::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
