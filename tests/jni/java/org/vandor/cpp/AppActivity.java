package org.vandor.cpp;

import org.inkparlour.harness.Calls;

/** Stands in for the host activity: records the library's calls. */
public class AppActivity {
    public static void getInstance() { Calls.record("AppActivity.getInstance"); }
    public static void mainScreenTrue() { Calls.record("AppActivity.mainScreenTrue"); }
    public static void mainScreenFalse() { Calls.record("AppActivity.mainScreenFalse"); }

    /** Called on the activity itself once the content download has finished. */
    public native void downloadFIleSuccess(String path);
}
