package org.vandor.lib;

import org.inkparlour.harness.Calls;

/** Stands in for the host's ad activity. */
public class QelActivity {
    public static void showInterstitialAd() { Calls.record("QelActivity.showInterstitialAd"); }
    public static void showVideoAd() { Calls.record("QelActivity.showVideoAd"); }
}
