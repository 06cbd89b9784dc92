package com.pelquin.vandor.jni;

import org.inkparlour.harness.Calls;

/** The host's callback class: the natives are the library's exports, declared as the host declares them. */
public class AndroidJNI {
    public static void taskbarRemoveCallback() { Calls.record("AndroidJNI.taskbarRemoveCallback"); }

    public static native void getReward(int amount);
    public static native void videoFailCallback();
    public static native void FullAdClosedCallback(boolean closed);
    public static native void PauseView();
    public static native void ResumeView();
    public static native void getMountFilePath(String path);
    public static native boolean isSoundFIleExist(String path);
    public static native String GetAccessModifier();
    public static native void ScaleMyView(String number);
    public static native void getMorePath(String path);
    public static native void getMoreAppImgPath(String[] paths, String[] urls);
    public static native void getMoreAppBtnImgPath(String[] paths, String[] urls);
    public static native void getMoreAppExtras(int[] extras);
    public static native void isMoreAppShowFromService(boolean show);
    public static native void isshowFullAdAtLevelScreenFromService(boolean show);
    public static native void FirebaseAuthFailed();
    public static native void getDownloadPercentage(String percentage);
    public static native void isIntertialAdReadyToDisplay();
    public static native void InternetTrueCallback();
    public static native void InternetFalseCallback();
    public static native void SignInSuccessfully();
    public static native void SignOutSuccessfully();
    public static native void downLoadCancelCallback();
}
