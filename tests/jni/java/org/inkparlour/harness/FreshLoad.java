package org.inkparlour.harness;

import com.pelquin.vandor.jni.AndroidJNI;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A host that asks for the pass phrase first thing after loading the library, before the start-up hook
 * or anything else has run (no search paths, no store, no engine): the library's built-in settings answer.
 * Then a shipped settings file found on the search paths overrides them.
 *
 * Arguments: the library file, the configuration file shipped with the game.
 */
public final class FreshLoad {
    public static void main(String[] args) throws Exception {
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        String phrase = AndroidJNI.GetAccessModifier();
        String expected = HostHarness.configValue(Path.of(args[1]), "access_pass_phrase");
        int failures = 0;
        if (!expected.equals(phrase)) {
            System.err.println("FAILED right after loading: expected <" + expected + "> but was <" + phrase + ">");
            ++failures;
        }

        Path shipped = Files.createTempDirectory("ink-fresh-load-");
        try {
            Files.writeString(shipped.resolve("app.cfg"), "# a later copy of the settings\naccess_pass_phrase = Zz9!Yy8?Xx7#\n");
            BridgeProbe.call("addSearchPath", shipped.toString());
            String overridden = AndroidJNI.GetAccessModifier();
            if (!"Zz9!Yy8?Xx7#".equals(overridden)) {
                System.err.println("FAILED the shipped file does not override: was <" + overridden + ">");
                ++failures;
            }
        } finally {
            Files.deleteIfExists(shipped.resolve("app.cfg"));
            Files.deleteIfExists(shipped);
        }
        if (failures > 0) System.exit(1);
        System.out.println("fresh load: pass phrase there before start-up, and the shipped file overrides it");
    }
}
