#include "engine/platform/Host.h"

#include <atomic>

#include "engine/platform/JniHelper.h"

namespace eng {
namespace {
Host g_jniHost;
std::atomic<Host*> g_host{nullptr};
}  // namespace

void Host::set(Host* host) { g_host.store(host); }

Host* Host::get()
{
    Host* host = g_host.load();
    return host ? host : &g_jniHost;
}

void Host::callStaticVoidMethod(const std::string& className, const std::string& method,
                                const std::string& signature)
{
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, className, method, signature)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    // A host method that throws must not leave an exception pending for the game's next JNI call.
    JniHelper::clearException(info.env);
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace eng
