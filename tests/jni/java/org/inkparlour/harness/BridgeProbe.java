package org.inkparlour.harness;

/** The library's test entry point: runs one operation inside the library and returns its answer. */
public final class BridgeProbe {
    private BridgeProbe() {}

    public static native String call(String op, String arg);
}
