package org.inkparlour.harness;

import com.pelquin.vandor.jni.AndroidJNI;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import org.vandor.cpp.AppActivity;

/**
 * Plays the phone host against the real game library: loads it, calls every exported callback with the
 * host's Java signatures and checks what they did to the save, the globals and the search paths, and
 * checks that the library's calls reach the host's static methods.
 *
 * Arguments: the library file, the configuration file shipped with the game.
 */
public final class HostHarness {
    private static final List<String> failures = new ArrayList<>();
    private static String section = "";

    private static void check(boolean ok, String what) {
        if (!ok) failures.add(section + ": " + what);
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + " expected <" + expected + "> but was <" + actual + ">");
    }

    private static String probe(String op, String arg) { return BridgeProbe.call(op, arg); }
    private static String probe(String op) { return BridgeProbe.call(op, ""); }
    private static boolean storedBool(String key) { return probe("getBool", key).equals("true"); }

    private static final List<Path> tempDirs = new ArrayList<>();

    private static Path tempDir(String prefix) throws IOException {
        Path dir = Files.createTempDirectory(prefix);
        tempDirs.add(dir);
        return dir;
    }

    private static void removeTempDirs() throws IOException {
        for (Path dir : tempDirs) {
            try (var walk = Files.walk(dir)) {
                for (Path p : walk.sorted(java.util.Comparator.reverseOrder()).toList()) Files.deleteIfExists(p);
            }
        }
    }

    private static Path freshStore() throws IOException {
        Path dir = tempDir("ink-harness-");
        checkEquals("ok", probe("openStore", dir.toString()), "store opens");
        probe("resetGlobals");
        Calls.takeAll();
        return dir;
    }

    public static void main(String[] args) throws Exception {
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        Path config = Path.of(args[1]).toAbsolutePath();

        rewardedVideo();
        contentPaths();
        hostGlobals();
        accessPassPhrase(config);
        lifecycle();
        nullsFromTheHost();
        callsToTheHost();
        launchInsideTheJvm();
        rewardFromAnotherThread();
        callbacksFromTwoHostThreads();

        probe("closeStore");
        removeTempDirs();
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.err.println("FAILED " + f));
            System.exit(1);
        }
        System.out.println("host harness: all checks passed");
    }

    private static void rewardedVideo() throws IOException {
        section = "rewarded video";
        freshStore();
        probe("showVideoAd", "Item1");
        checkEquals("Item1", probe("getString", "TempItem"), "TempItem after showVideoAd");
        checkEquals(List.of("QelActivity.showVideoAd"), Calls.takeAll(), "host asked for a video");
        check(!storedBool("Item1"), "no payout before the reward");
        AndroidJNI.getReward(5);
        check(storedBool("Item1"), "reward pays the pending item");
        checkEquals("true", probe("isItemUnlock", "Item1"), "isItemUnlock sees the reward");

        // A second offer before the first video pays out replaces the pending item.
        freshStore();
        probe("showVideoAd", "Item1");
        probe("showVideoAd", "Item2");
        AndroidJNI.getReward(1);
        check(storedBool("Item2") && !storedBool("Item1"), "only the last offered item pays out");

        // A duplicate report sets the same key again; nothing else appears.
        AndroidJNI.getReward(1);
        check(storedBool("Item2") && !storedBool("Item1"), "a second report pays the same item");

        AndroidJNI.videoFailCallback();
        check(!storedBool("Item1"), "a failed video pays nothing");

        freshStore();
        AndroidJNI.getReward(3);
        checkEquals("true", probe("hasKey", ""), "no pending item writes the key named by the empty string");
        check(!storedBool("Item1") && !storedBool("Item2"), "no pending item pays no item");
    }

    private static void contentPaths() throws IOException {
        section = "content paths";
        freshStore();
        Path content = tempDir("ink-content-");
        Files.writeString(content.resolve("voice.mp3"), "not really a sound");
        String before = probe("searchPaths");

        AndroidJNI.getMountFilePath(content.toString());
        check(storedBool(content.toString()), "key named by the mounted path");
        check(storedBool("isFileDownloadSuccess"), "isFileDownloadSuccess after mount");
        check(storedBool("isObbLoaded"), "isObbLoaded after mount");
        String expectOnce = before.isEmpty() ? content.toString() : before + "|" + content;
        checkEquals(expectOnce, probe("searchPaths"), "mounted path appended after the existing paths");
        check(AndroidJNI.isSoundFIleExist("voice.mp3"), "a file in the mounted path is found");
        check(!AndroidJNI.isSoundFIleExist("missing.mp3"), "a missing file is not found");

        AndroidJNI.getMountFilePath(content.toString());
        checkEquals(expectOnce + "|" + content, probe("searchPaths"), "the same path twice is added twice");

        freshStore();
        Path downloaded = tempDir("ink-download-");
        new AppActivity().downloadFIleSuccess(downloaded.toString());
        check(storedBool(downloaded.toString()), "key named by the downloaded path");
        check(storedBool("isFileDownloadSuccess"), "isFileDownloadSuccess after download");
        checkEquals("false", probe("hasKey", "isObbLoaded"), "a download does not write isObbLoaded");
        check(probe("searchPaths").endsWith("|" + downloaded), "downloaded path appended");
    }

    private static void hostGlobals() throws IOException {
        section = "host globals";
        freshStore();
        AndroidJNI.getMoreAppExtras(new int[] {5});
        checkEquals("5", probe("global", "MoreInterstitialDisplayRate"), "one extra sets the display rate");
        checkEquals("3", probe("global", "MoreInterstitialRefreshRate"), "refresh rate untouched");
        checkEquals("3", probe("global", "MoreBTNRefreshRate"), "button rate untouched");
        AndroidJNI.getMoreAppExtras(new int[] {7, 8, 9, 10});
        checkEquals("7|8|9|10", probe("global", "MoreAppExtras"), "extras kept in order");
        checkEquals("8", probe("global", "MoreInterstitialRefreshRate"), "second extra");
        checkEquals("9", probe("global", "MoreBTNRefreshRate"), "third extra");
        AndroidJNI.getMoreAppExtras(new int[0]);
        checkEquals("", probe("global", "MoreAppExtras"), "empty extras replace the list");
        checkEquals("7", probe("global", "MoreInterstitialDisplayRate"), "empty extras keep the rates");

        String[][] scaleCases = {{"abc", "1"}, {"41", "42"}, {"-3", "-2"}, {"12px", "13"}, {"", "1"},
                                 {"99999999999", "1"}};
        for (String[] c : scaleCases) {
            AndroidJNI.ScaleMyView(c[0]);
            checkEquals(c[1], probe("global", "ScalePixels"), "ScaleMyView(\"" + c[0] + "\")");
        }

        AndroidJNI.getMorePath("/more/apps");
        checkEquals("/more/apps", probe("global", "MoreAppPath"), "more-app path");
        AndroidJNI.getMoreAppImgPath(new String[] {"a.png", "b.png"}, new String[] {"u1", "u2"});
        checkEquals("a.png|b.png", probe("global", "MoreAppImgPath"), "image paths in order");
        checkEquals("u1|u2", probe("global", "MoreAppImgUrl"), "image urls in order");
        AndroidJNI.getMoreAppImgPath(new String[] {"c.png"}, new String[0]);
        checkEquals("c.png", probe("global", "MoreAppImgPath"), "image paths replaced, not appended");
        checkEquals("", probe("global", "MoreAppImgUrl"), "image urls replaced");
        AndroidJNI.getMoreAppBtnImgPath(new String[] {"btn.png"}, new String[] {"ub"});
        checkEquals("btn.png", probe("global", "MoreAppBTNImgPath"), "button paths");
        checkEquals("ub", probe("global", "MoreAppBTNImgUrl"), "button urls");

        AndroidJNI.isMoreAppShowFromService(true);
        checkEquals("true", probe("global", "isMoreAppShowFromService"), "more-app flag");
        AndroidJNI.isshowFullAdAtLevelScreenFromService(true);
        checkEquals("true", probe("global", "isshowFullAdAtLevelScreenFromService"), "full-ad flag");
        AndroidJNI.FullAdClosedCallback(true);
        checkEquals("true", probe("global", "FullAdClosed"), "full ad closed");
        AndroidJNI.FullAdClosedCallback(false);
        checkEquals("false", probe("global", "FullAdClosed"), "full ad open again");

        // Callbacks the game ignores must still be exported and harmless.
        AndroidJNI.FirebaseAuthFailed();
        AndroidJNI.getDownloadPercentage("50");
        AndroidJNI.isIntertialAdReadyToDisplay();
        AndroidJNI.InternetTrueCallback();
        AndroidJNI.InternetFalseCallback();
        AndroidJNI.SignInSuccessfully();
        AndroidJNI.SignOutSuccessfully();
        AndroidJNI.downLoadCancelCallback();
    }

    /** The value of a key in a settings file, or null when the file does not set it. */
    static String configValue(Path config, String key) throws IOException {
        String value = null;
        for (String line : Files.readAllLines(config)) {
            String[] parts = line.split("=", 2);
            if (parts.length == 2 && parts[0].trim().equals(key)) value = parts[1].trim();
        }
        return value;
    }

    private static void accessPassPhrase(Path config) throws IOException {
        section = "access pass phrase";
        String expected = configValue(config, "access_pass_phrase");
        check(expected != null, "the configuration names a pass phrase");
        probe("addSearchPath", config.getParent().toString());
        String phrase = AndroidJNI.GetAccessModifier();
        checkEquals(expected, phrase, "pass phrase comes from the configuration");
        check(phrase != null && phrase.length() == 13, "13 characters");
        check(phrase != null && phrase.chars().allMatch(c -> c > 32 && c < 127), "printable ASCII");
        check(phrase != null && phrase.chars().anyMatch(Character::isLetter)
                  && phrase.chars().anyMatch(Character::isDigit)
                  && phrase.chars().anyMatch(c -> !Character.isLetterOrDigit(c)),
              "letters, digits and punctuation");
    }

    private static void lifecycle() throws IOException {
        section = "life cycle";
        freshStore();
        AndroidJNI.PauseView();
        checkEquals("false", probe("isAnimating"), "PauseView stops the main loop");
        AndroidJNI.ResumeView();
        checkEquals("true", probe("isAnimating"), "ResumeView starts it again");

        AndroidJNI.ScaleMyView("5");
        checkEquals(List.of("AndroidJNI.taskbarRemoveCallback"), Calls.takeAll(),
                    "before the first scene the host is told to drop its task bar");
        checkEquals("ok", probe("runScene"), "a scene runs");
        AndroidJNI.ScaleMyView("5");
        checkEquals(List.of(), Calls.takeAll(), "with a scene running the host is not called");
        probe("endScenes");
    }

    private static void nullsFromTheHost() throws IOException {
        section = "nulls from the host";
        freshStore();
        String paths = probe("searchPaths");
        AndroidJNI.getMountFilePath(null);
        new AppActivity().downloadFIleSuccess(null);
        checkEquals(paths, probe("searchPaths"), "a null path is not added");
        check(!storedBool("isObbLoaded") && !storedBool("isFileDownloadSuccess"), "a null path marks nothing");
        check(!AndroidJNI.isSoundFIleExist(null), "a null file does not exist");
        AndroidJNI.ScaleMyView(null);
        checkEquals("1", probe("global", "ScalePixels"), "a null number reads as 0");
        AndroidJNI.getMorePath(null);
        checkEquals("", probe("global", "MoreAppPath"), "a null more-app path reads as empty");
        AndroidJNI.getMoreAppImgPath(null, new String[] {"u", null});
        checkEquals("", probe("global", "MoreAppImgPath"), "a null array reads as empty");
        checkEquals("u|", probe("global", "MoreAppImgUrl"), "a null element reads as an empty string");
        AndroidJNI.getMoreAppBtnImgPath(new String[] {null}, null);
        checkEquals("", probe("global", "MoreAppBTNImgPath"), "a lone null element");
        AndroidJNI.getMoreAppExtras(null);
        checkEquals("3", probe("global", "MoreInterstitialDisplayRate"), "null extras change no rate");
        AndroidJNI.getDownloadPercentage(null);
    }

    private static void callsToTheHost() throws IOException {
        section = "calls to the host";
        freshStore();
        probe("setMultiTouchOn", "true");
        probe("setMultiTouchOn", "false");
        probe("getInstance");
        probe("ShowFullScreenAd");
        probe("ShowHomeScreenPopup", "true");
        probe("ShowHomeScreenPopup", "false");
        checkEquals(List.of("VandorGLSurfaceView.multitouchon", "VandorGLSurfaceView.multitouchoff",
                            "AppActivity.getInstance", "QelActivity.showInterstitialAd",
                            "AppActivity.mainScreenTrue", "AppActivity.mainScreenFalse"),
                    Calls.takeAll(), "each call reaches its static method, in order");

        // A method or class the host lacks is skipped; a host method that throws leaves nothing pending,
        // so the next call goes through (with -Xcheck:jni a pending exception would be reported).
        checkEquals("ok", probe("callHost", "org/vandor/lib/QelActivity noSuchMethod"), "missing method");
        checkEquals("ok", probe("callHost", "org/vandor/lib/NoSuchActivity showVideoAd"), "missing class");
        checkEquals("ok", probe("callHost", "org/inkparlour/harness/Calls explode"), "throwing method");
        probe("ShowFullScreenAd");
        checkEquals(List.of("Calls.explode", "QelActivity.showInterstitialAd"), Calls.takeAll(),
                    "only the methods that exist were called, and the call after the failure went through");

        // The library's calls also work from a thread the VM did not start.
        Thread worker = new Thread(() -> probe("setMultiTouchOn", "true"));
        worker.start();
        try {
            worker.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        checkEquals(List.of("VandorGLSurfaceView.multitouchon"), Calls.takeAll(), "call from another thread");
    }

    private static void launchInsideTheJvm() throws IOException {
        section = "launch inside the JVM";
        freshStore();
        checkEquals("ok", probe("launch"), "start-up hook and launch");
        checkEquals("100", probe("getInt", "GameCoin"), "first-install coins");
        checkEquals("true", probe("getBool", "FirstInstall"), "first install recorded");
        checkEquals("1000", probe("getInt", "SpineResetData"), "skeleton counter");
        checkEquals("SplashScreen", probe("step", "1"), "the splash comes first");
        checkEquals(List.of(), Calls.takeAll(), "the splash asks nothing of this host");
        checkEquals("MainScreen", probe("step", "70"), "the splash hands over after a second");
        checkEquals(List.of("AppActivity.mainScreenFalse"), Calls.takeAll(), "the main screen's set-up call");
        probe("step", "70");
        checkEquals(List.of("AppActivity.mainScreenTrue"), Calls.takeAll(), "a second later it is showing");
        checkEquals("ok", probe("shutdown"), "the game shuts down");
    }

    private static void rewardFromAnotherThread() throws Exception {
        section = "reward from another thread";
        freshStore();
        final int rounds = 3000;
        Thread host = new Thread(() -> {
            for (int i = 0; i < rounds; ++i) {
                probe("setString", "TempItem=Reward" + i);
                AndroidJNI.getReward(i);
            }
        });
        host.start();
        probe("gameWrites", Integer.toString(rounds));
        host.join();
        checkEquals(Integer.toString(rounds), probe("getInt", "GameCoin"), "every coin the game added is there");
        int missingRewards = 0;
        int missingGameKeys = 0;
        for (int i = 0; i < rounds; ++i) {
            if (!storedBool("Reward" + i)) ++missingRewards;
            if (!storedBool("GameWrite" + i)) ++missingGameKeys;
        }
        checkEquals(0, missingRewards, "rewards lost");
        checkEquals(0, missingGameKeys, "game writes lost");
    }

    /**
     * Two host threads calling back at once (rewards, view scale, content paths, the more-app lists) while
     * the game's own thread writes the save: nothing crashes, no key is lost, no list is seen half
     * replaced.
     */
    private static void callbacksFromTwoHostThreads() throws Exception {
        section = "callbacks from two host threads";
        freshStore();
        final int rounds = 10000;
        final int contentEvery = 500;
        Path content = tempDir("ink-threads-");
        probe("setString", "TempItem=Item1");
        List<String> torn = java.util.Collections.synchronizedList(new ArrayList<>());
        Thread[] hosts = new Thread[2];
        for (int t = 0; t < 2; ++t) {
            final String tag = t == 0 ? "A" : "B";
            hosts[t] = new Thread(() -> {
                for (int i = 0; i < rounds; ++i) {
                    String v = tag + i;
                    AndroidJNI.getMoreAppImgPath(new String[] {v, v}, new String[] {v, v});
                    AndroidJNI.getMoreAppExtras(new int[] {i, i, i});
                    AndroidJNI.ScaleMyView(Integer.toString(i));
                    AndroidJNI.getReward(i);
                    AndroidJNI.isSoundFIleExist("voice.mp3");
                    if (i % contentEvery == 0) {
                        String dir = content.resolve(tag + "-" + i).toString();
                        if (tag.equals("A")) AndroidJNI.getMountFilePath(dir);
                        else new AppActivity().downloadFIleSuccess(dir);
                    }
                    // One list replaced by the other thread in between would show two different values.
                    String seen = probe("global", "MoreAppImgPath+MoreAppImgUrl+MoreInterstitialDisplayRate+MoreBTNRefreshRate");
                    String[] parts = seen.split("[#|]");
                    boolean whole = parts.length == 6 && parts[0].equals(parts[1]) && parts[1].equals(parts[2])
                                    && parts[2].equals(parts[3]) && parts[4].equals(parts[5]);
                    if (!whole && torn.size() < 5) torn.add(seen);
                }
            });
        }
        for (Thread h : hosts) h.start();
        probe("gameWrites", Integer.toString(rounds));
        for (Thread h : hosts) h.join();

        checkEquals(List.of(), torn, "lists seen half replaced");
        checkEquals(Integer.toString(rounds), probe("getInt", "GameCoin"), "every coin the game added is there");
        int missingGameKeys = 0;
        for (int i = 0; i < rounds; ++i)
            if (!storedBool("GameWrite" + i)) ++missingGameKeys;
        checkEquals(0, missingGameKeys, "game writes lost");
        check(storedBool("Item1"), "the reward paid out");
        checkEquals("Item1", probe("getString", "TempItem"), "the pending item is whole");
        int missingContent = 0;
        for (int i = 0; i < rounds; i += contentEvery)
            for (String tag : new String[] {"A", "B"})
                if (!storedBool(content.resolve(tag + "-" + i).toString())) ++missingContent;
        checkEquals(0, missingContent, "content keys lost");
        String paths = probe("searchPaths");
        checkEquals(2 * rounds / contentEvery, (int) java.util.Arrays.stream(paths.split("\\|"))
                        .filter(p -> p.startsWith(content.toString())).count(), "content paths added");
        checkEquals(Integer.toString(rounds), probe("global", "ScalePixels"), "the last view scale of both threads");
        probe("resetGlobals");
    }
}
