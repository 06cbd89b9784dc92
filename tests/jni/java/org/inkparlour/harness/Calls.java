package org.inkparlour.harness;

import java.util.ArrayList;
import java.util.List;

/** Every host method the library called, in order, as "Class.method". */
public final class Calls {
    private static final List<String> calls = new ArrayList<>();

    private Calls() {}

    public static synchronized void record(String call) { calls.add(call); }

    /** A host method that fails: the library must not leave the exception pending. */
    public static void explode() {
        record("Calls.explode");
        throw new IllegalStateException("host method failed");
    }

    public static synchronized List<String> takeAll() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
