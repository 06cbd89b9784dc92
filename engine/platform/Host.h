// The seam through which the game calls its phone host. By default calls go to static Java methods
// through JniHelper (and are skipped silently when there is no JavaVM or no such method); the desktop
// program installs its own host that simulates the phone.
#pragma once

#include <string>

namespace eng {

class Host {
public:
    virtual ~Host() = default;

    // Installs the host used from now on; null goes back to the JNI host. The caller keeps ownership and
    // keeps the host alive while it is installed.
    static void set(Host* host);
    static Host* get();  // never null

    virtual void callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature);
};

}  // namespace eng
