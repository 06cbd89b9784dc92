package org.vandor.lib;

import org.inkparlour.harness.Calls;

/** Stands in for the host's drawing surface view. */
public class VandorGLSurfaceView {
    public static void multitouchon() { Calls.record("VandorGLSurfaceView.multitouchon"); }
    public static void multitouchoff() { Calls.record("VandorGLSurfaceView.multitouchoff"); }
}
